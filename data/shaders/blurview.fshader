// Water on the periscope's head lens: the picture of drops and streaks (tex_blur: slope in
// red and green around 0.5, strength in alpha) slides across the copied view (tex_view) by
// blur_texc_offset; where a drop lies the view is bent by its slope and softened, elsewhere it
// shows through a faint haze.
uniform sampler2D tex_view;
uniform sampler2D tex_blur;
uniform vec3 blur_texc_offset;
varying vec2 texcoord;

void main()
{
	vec4 drop = texture2D(tex_blur, texcoord + blur_texc_offset.xy);
	vec2 bend = (drop.rg - vec2(0.5)) * 0.018 * drop.a;
	vec2 tc = texcoord + bend;
	float r = 0.006 * drop.a;
	vec3 soft = 0.4 * texture2D(tex_view, tc).rgb
		+ 0.15 * (texture2D(tex_view, tc + vec2(r, 0.0)).rgb + texture2D(tex_view, tc - vec2(r, 0.0)).rgb
			  + texture2D(tex_view, tc + vec2(0.0, r)).rgb + texture2D(tex_view, tc - vec2(0.0, r)).rgb);
	// The glass's haze lifts the darks a little toward a grey-green.
	vec3 haze = vec3(0.55, 0.6, 0.58);
	gl_FragColor = vec4(mix(soft, haze, 0.08 * drop.a), 1.0);
}
