// The light of a torch, lamp or candle flame, drawn additively over a 4 × 4 white picture stretched to its square:
// a warm core and a soft falloff that flickers slowly, stepped into bands so that it reads as pixel-art light.
uniform vec4 glow_color = vec4(1.0, 0.62, 0.24, 1.0);

void main() {
    vec2 d = REGION_UV * 2.0 - 1.0;
    float r = length(d);
    float flicker = 0.92 + 0.08 * sin(TIME * 7.3 + WORLD_VERTEX.x * 0.05) * sin(TIME * 3.1 + WORLD_VERTEX.y * 0.07);
    float light = clamp(1.0 - r, 0.0, 1.0);
    light = floor(light * light * 6.0) / 6.0 * 0.55 * flicker;
    vec3 rgb = glow_color.rgb * light;
    FRAG_COLOR = vec4(rgb, light) * COLOR.a;
}
