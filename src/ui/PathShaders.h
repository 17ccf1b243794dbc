// The GLSL 3.30 shaders of the path view (ui/PathView.h), as source text.
//
// A vertex's look (picture/PathScene.h, path_look) is read by its bits:
// 0-1 the move's kind, 2-4 the verdict, 5 a jump, 7-8 an arc's plane,
// 9-31 an arc's index in its path's arc centres (a buffer texture).
#pragma once

namespace mirelto::ui {

// Each stretch gets the look of its end vertex (the provoking vertex of a
// line strip); a jump is not drawn, a rapid is dashed in screen pixels.
// The straight program draws every stretch straight (an arc as its chord:
// the moving view's reduced paths, and the marks); the arc program bends
// an arc into as many chords as its radius on the screen asks.
inline constexpr const char* kStraightVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in uint look;
uniform mat4 transform;
uniform vec2 viewport;
flat out uint stretchLook;
flat out vec2 stretchEnd;
void main() {
    gl_Position = transform * vec4(position, 1.0);
    stretchLook = look;
    stretchEnd = (gl_Position.xy / gl_Position.w * 0.5 + 0.5) * viewport;
}
)";

inline constexpr const char* kArcVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in uint look;
out vec3 worldPosition;
flat out uint vertexLook;
void main() {
    worldPosition = position;
    vertexLook = look;
}
)";

// The arc's angles as picture/ArcTurn.h takes them; chords that leave the
// arc by at most a quarter of a pixel, up to 128 of them.
inline constexpr const char* kArcGeometryShader = R"(#version 330 core
layout(lines) in;
layout(line_strip, max_vertices = 129) out;
in vec3 worldPosition[];
flat in uint vertexLook[];
uniform samplerBuffer arcCentres;
uniform mat4 transform;
uniform vec2 viewport;
uniform float pixelsPerMm;
flat out uint stretchLook;
flat out vec2 stretchEnd;
const float kTwoPi = 6.28318530718;
vec2 endOnScreen;
void Put(vec3 point, uint look) {
    gl_Position = transform * vec4(point, 1.0);
    stretchLook = look;
    stretchEnd = endOnScreen;
    EmitVertex();
}
void main() {
    uint look = vertexLook[1];
    if ((look & 32u) != 0u) return;
    vec3 from = worldPosition[0], to = worldPosition[1];
    vec4 end = transform * vec4(to, 1.0);
    endOnScreen = (end.xy / end.w * 0.5 + 0.5) * viewport;
    uint kind = look & 3u;
    if (kind < 2u) {
        Put(from, look);
        Put(to, look);
        EndPrimitive();
        return;
    }
    uint plane = (look >> 7) & 3u;
    ivec3 axes = plane == 1u ? ivec3(2, 0, 1) : plane == 2u ? ivec3(1, 2, 0) : ivec3(0, 1, 2);
    vec2 centre = texelFetch(arcCentres, int(look >> 9)).xy;
    vec2 start = vec2(from[axes.x], from[axes.y]) - centre;
    vec2 finish = vec2(to[axes.x], to[axes.y]) - centre;
    float startAngle = atan(start.y, start.x);
    float turn = atan(finish.y, finish.x) - startAngle;
    bool clockwise = kind == 2u;
    if (clockwise) turn = -turn;
    turn = mod(turn, kTwoPi);
    if (turn <= 1e-6) turn += kTwoPi;
    if (clockwise) turn = -turn;
    float startRadius = length(start), endRadius = length(finish);
    float radiusOnScreen = max(startRadius, endRadius) * pixelsPerMm;
    float chordTurn = radiusOnScreen > 0.25 ? 2.0 * acos(max(1.0 - 0.25 / radiusOnScreen, -1.0)) : kTwoPi;
    int chords = clamp(int(ceil(abs(turn) / chordTurn)), 1, 128);
    for (int i = 0; i <= chords; ++i) {
        float share = float(i) / float(chords);
        float angle = startAngle + turn * share;
        float radius = mix(startRadius, endRadius, share);
        vec3 point = from;
        point[axes.x] = centre.x + radius * cos(angle);
        point[axes.y] = centre.y + radius * sin(angle);
        point[axes.z] = mix(from[axes.z], to[axes.z], share);
        Put(point, look);
    }
    EndPrimitive();
}
)";

inline constexpr const char* kFragmentShader = R"(#version 330 core
flat in uint stretchLook;
flat in vec2 stretchEnd;
uniform vec4 pathColour;
uniform vec4 differentColour;
uniform vec4 unsafeColour;
uniform bool oneColour;
uniform float dash;
out vec4 fragColour;
void main() {
    if ((stretchLook & 32u) != 0u) discard;
    if ((stretchLook & 3u) == 0u && mod(distance(gl_FragCoord.xy, stretchEnd), 2.0 * dash) > dash * 1.2) discard;
    uint verdict = (stretchLook >> 2) & 7u;
    fragColour = oneColour ? pathColour : verdict == 3u ? unsafeColour : verdict == 2u ? differentColour : pathColour;
}
)";

}  // namespace mirelto::ui
