// The water of a generated map's floor: the mask says where water is (red), which of it is pond (green) and where
// the surf foams (blue). The water shimmers in slow bands and the foam breathes; land is left untouched. The floor
// repeats, so the mask is read at the same wrapped place as the picture.
uniform sampler2D water_mask = sampling(nearest, repeat);
uniform vec2 image_size = vec2(2048.0, 2048.0);
uniform bool cold_sea = false;
uniform float elapsed = 0.0;

void main() {
    vec4 base = texture(TEXTURE, UV);
    vec4 mask = texture(water_mask, UV);
    if (mask.r < 0.5 || base.a <= 0.0) {
        FRAG_COLOR = base * COLOR;
        return;
    }
    vec2 pixel = floor(UV * image_size);
    // Bands of 6 px that drift diagonally; stepped so the pixel art keeps hard edges.
    float band = sin((pixel.x + pixel.y * 0.5) * 0.15 + elapsed * (mask.g > 0.5 ? 0.9 : 1.6));
    float glint = step(0.82, band) * 0.08 - step(band, -0.9) * 0.05;
    vec3 rgb = base.rgb / base.a + vec3(glint);
    if (mask.b > 0.5) {
        float breathe = 0.5 + 0.5 * sin(elapsed * 2.2 + pixel.x * 0.05);
        rgb = mix(rgb, vec3(0.84, 0.95, 0.92), 0.35 * breathe);
    }
    if (cold_sea) {
        rgb = mix(rgb, vec3(0.55, 0.75, 0.9), 0.15);
    }
    rgb = clamp(rgb, 0.0, 1.0);
    FRAG_COLOR = vec4(rgb * base.a, base.a) * COLOR;
}
