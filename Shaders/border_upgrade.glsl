// The border change flash: an accent brightens towards warm white as `strength` rises; its own alpha is kept.
uniform float strength = 0.0;

void main() {
    vec4 base = texture(TEXTURE, UV) * COLOR;
    vec3 warm = vec3(1.0, 0.94, 0.78) * base.a;
    FRAG_COLOR = vec4(mix(base.rgb, warm, 0.6 * clamp(strength, 0.0, 1.0)), base.a);
}
