// The dark violet magic over a sealed frozen portal: swirling shadow that pulses in the portal colour, strongest
// in the middle of its field and gone at the edges; its intensity follows strength.
uniform vec2 area_size = vec2(172.0, 125.0);
uniform vec4 magic_color = vec4(0.765, 0.482, 1.0, 1.0);
uniform float elapsed = 0.0;
uniform float strength = 1.0;

void main() {
    vec2 pixel = floor(UV * area_size / 2.0) * 2.0;
    vec2 centred = UV * 2.0 - 1.0;
    float fall = clamp(1.0 - dot(centred, centred), 0.0, 1.0);
    float angle = atan(centred.y, centred.x);
    float swirl = sin(angle * 3.0 + length(centred) * 9.0 - elapsed * 1.7) +
                  sin(pixel.y * 0.09 + elapsed * 1.1) * 0.5;
    float shade = clamp(0.5 + 0.3 * swirl, 0.0, 1.0) * fall;
    shade = floor(shade * 6.0) / 6.0 * strength;
    vec3 colour = mix(vec3(0.08, 0.03, 0.12), magic_color.rgb, 0.35 + 0.25 * sin(elapsed * 2.3));
    FRAG_COLOR = vec4(colour * shade, shade) * COLOR;
}
