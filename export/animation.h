// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "model/pyramids.h"
#include "viewer/picture.h"

#include <QString>
#include <array>
#include <functional>

class QIODevice;
struct PolyState;

// The plane a turning animation rotates in, as the core's rotate takes its three angles.
enum class TurnPlane { None, XY, YZ, XZ };

// The movements, one row each: the plane, the command line's name, the dialog's label (UTF-8).
struct Turn
{
    TurnPlane plane;
    const char *name;
    const char *label;
};

constexpr std::array<Turn, 4> Turns = {{
    {TurnPlane::XZ, "xz", "Drehung um die senkrechte Achse"},
    {TurnPlane::YZ, "yz", "um die waagerechte Achse"},
    {TurnPlane::XY, "xy", "in der Bildebene"},
    {TurnPlane::None, "none", "keine"},
}};

// An animation's file: its suffix and the save dialog's filter.
constexpr const char *AnimationSuffix = "gif";
constexpr const char *AnimationFilter = "GIF-Animation (*.gif)";

// The steps the deformation takes through its range and back.
constexpr int SwingPeriod = 2 * (DeformationHighest - DeformationLowest);

// Limits of an animation: frames, delay in milliseconds (GIF counts in steps of 10, and viewers
// slow anything below 20 down), loop count, and the pixels of one frame (drawn at 4 bytes per
// pixel, held by the encoder at 3).
constexpr int AnimationFramesMost = 10000;
constexpr int AnimationDelayLeast = 20;
constexpr int AnimationDelayMost = 655350;
constexpr int AnimationLoopsMost = 65535;
constexpr qint64 AnimationPixelsMost = qint64(1) << 25;

struct AnimationRequest
{
    PictureRequest picture;
    int pyramidPercent = 50; // the height the start state has
    bool shrinking = false;  // the swing starts downwards
    TurnPlane turn = TurnPlane::XZ;
    bool swing = false;
    int frames = 120;
    int delay = 30; // milliseconds
    int loops = 0;  // 0: forever
};

// The frames when none are asked for: 120, or one per step of the swing when it is the only
// movement.
int DefaultAnimationFrames(const AnimationRequest &request);

// The delay as GIF stores it: rounded to 10 ms, at least AnimationDelayLeast.
int GifDelayCentiseconds(int milliseconds);

// The pyramid height after the deformation's timer ticked steps times from percent: one up or
// down per tick, turning at DeformationLowest and DeformationHighest (a height outside them is
// first clamped to them, as the spin edit clamps).
int SwingHeight(int percent, bool shrinking, int steps);

// The pyramid height of frame k: the swing runs once through its period over the frames.
int AnimationHeight(const AnimationRequest &request, int k);

// Frame k: the start state turned once more by k × 360 / frames degrees in the plane, with the
// pyramids at the frame's height, drawn as RenderPicture draws it. Frame 0 is the start state's
// picture.
QImage AnimationFrame(const PolyState &start, const AnimationRequest &request, int k);

// Why the request cannot be animated, in German; empty if it can.
QString AnimationRefusal(const AnimationRequest &request);

// Called after each of total steps; returning false stops the work.
using AnimationProgress = std::function<bool(int done, int total)>;

// Writes the animation as GIF into device, drawing each frame twice (once to learn the colours,
// once to encode it) and holding none of them. Empty on success, otherwise the reason in German;
// *cancelled tells whether progress stopped it.
QString WriteAnimation(const PolyState &start, const AnimationRequest &request, QIODevice &device,
                       const AnimationProgress &progress = {}, bool *cancelled = nullptr);

// The same into a file through SaveFile: a failed or cancelled save leaves no file and an
// existing one untouched. Empty on success or when cancelled, otherwise the message.
QString SaveAnimation(const QString &path, const PolyState &start, const AnimationRequest &request,
                      const AnimationProgress &progress = {}, bool *cancelled = nullptr);
