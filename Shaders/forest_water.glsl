// The water of the Castle grounds' fixed floor: it has no mask, so water is told by colour (blue well above red
// and green) and shimmers in slow drifting bands; everything else is drawn as it is.
void main() {
    vec4 base = texture(TEXTURE, UV);
    vec3 rgb = base.a > 0.0 ? base.rgb / base.a : vec3(0.0);
    bool water = rgb.b > rgb.r + 0.2 && rgb.b > rgb.g + 0.05;
    if (water) {
        vec2 pixel = floor(UV / TEXTURE_PIXEL_SIZE);
        float band = sin((pixel.x + pixel.y * 0.5) * 0.15 + TIME * 1.2);
        rgb = clamp(rgb + vec3(step(0.85, band) * 0.07), 0.0, 1.0);
    }
    FRAG_COLOR = vec4(rgb * base.a, base.a) * COLOR;
}
