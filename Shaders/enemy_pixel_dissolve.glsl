// An enemy's frame appearing or crumbling by whole pixels: each texel of the picture gets its own threshold from a
// hash of its position, so the body vanishes in scattered pixels rather than fading. Texels near the cut glow warm
// for a moment. progress 0 shows the frame whole, 1 nothing.
uniform float progress = 0.0;

float texel_hash(vec2 texel) {
    return fract(sin(dot(texel, vec2(12.9898, 78.233))) * 43758.5453);
}

void main() {
    vec4 base = texture(TEXTURE, UV);
    vec2 texel = floor(UV / TEXTURE_PIXEL_SIZE);
    // Blocks of two texels keep the look chunky on the 3 px art grid.
    float threshold = texel_hash(floor(texel / 2.0));
    float cut = clamp(progress, 0.0, 1.0) * 1.08;
    if (threshold < cut - 0.04 || progress >= 1.0) {
        FRAG_COLOR = vec4(0.0);
        return;
    }
    float edge = 1.0 - smoothstep(0.0, 0.08, threshold - cut + 0.04);
    vec3 glow = vec3(1.0, 0.86, 0.62) * base.a;
    FRAG_COLOR = vec4(mix(base.rgb, glow, edge * step(0.001, progress)), base.a) * COLOR;
}
