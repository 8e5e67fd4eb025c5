// The smog that veils the seaside castle while its gate is shut: drifting grey-violet haze over the castle art's
// opaque pixels, thinner at the top, fading out as strength falls to 0.
uniform vec2 image_size = vec2(1105.0, 990.0);
uniform float elapsed = 0.0;
uniform float strength = 1.0;

void main() {
    vec4 base = texture(TEXTURE, UV);
    vec2 pixel = floor(UV * image_size / 4.0) * 4.0;
    float wave = sin(pixel.x * 0.013 + elapsed * 0.6) + sin(pixel.y * 0.021 - elapsed * 0.45) +
                 sin((pixel.x + pixel.y) * 0.008 + elapsed * 0.3);
    float haze = clamp(0.45 + 0.15 * wave, 0.0, 1.0) * mix(0.6, 1.0, UV.y);
    haze = floor(haze * 5.0) / 5.0 * strength;
    vec3 smog = vec3(0.42, 0.4, 0.5);
    float a = base.a * haze;
    FRAG_COLOR = vec4(smog * a, a) * COLOR;
}
