// Scenery pictures: a dark outline around their opaque pixels, and a see-through hole around the hero while the
// hero walks behind the piece (reveal 0 = none, 1 = fully open). The hole keeps a faint ghost and its rim stays
// stepped, so the pixel art keeps hard edges.
uniform vec2 texture_size = vec2(64.0, 64.0);
uniform vec2 outline_width = vec2(3.0, 3.0);
uniform vec4 outline_color = vec4(0.1216, 0.1020, 0.1294, 1.0);
uniform float reveal = 0.0;
uniform vec2 reveal_center = vec2(0.0, 0.0);

float alpha_at(vec2 uv) {
    if (uv.x < 0.0 || uv.y < 0.0 || uv.x > 1.0 || uv.y > 1.0) return 0.0;
    return texture(TEXTURE, uv).a;
}

void main() {
    vec4 base = texture(TEXTURE, UV);
    vec2 texel = 1.0 / texture_size;
    if (base.a < 0.5) {
        // The outline: the nearest opaque pixel within the width along eight directions.
        float near = 0.0;
        vec2 reach = max(outline_width, vec2(1.0));
        for (int i = 1; i <= 3; ++i) {
            vec2 step_uv = texel * reach * (float(i) / 3.0);
            near = max(near, alpha_at(UV + vec2(step_uv.x, 0.0)));
            near = max(near, alpha_at(UV - vec2(step_uv.x, 0.0)));
            near = max(near, alpha_at(UV + vec2(0.0, step_uv.y)));
            near = max(near, alpha_at(UV - vec2(0.0, step_uv.y)));
            near = max(near, alpha_at(UV + step_uv));
            near = max(near, alpha_at(UV - step_uv));
            near = max(near, alpha_at(UV + vec2(step_uv.x, -step_uv.y)));
            near = max(near, alpha_at(UV + vec2(-step_uv.x, step_uv.y)));
        }
        base = near >= 0.5 ? vec4(outline_color.rgb * outline_color.a, outline_color.a) : base;
    }
    if (reveal > 0.0) {
        // An ellipse around the hero's body, 70 × 90 world pixels, eased open by reveal.
        vec2 d = (WORLD_VERTEX - reveal_center) / vec2(70.0, 90.0);
        float inside = step(length(d), 1.0);
        base *= 1.0 - inside * reveal * 0.75;
    }
    FRAG_COLOR = base * COLOR;
}
