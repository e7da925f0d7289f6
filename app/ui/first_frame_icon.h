// The icons of the first frame, from the images rendered at build time.
#pragma once

#include <QIcon>
#include <QImage>

namespace kelvora::ui
{

// The image ":/icons/<name>.argb" (scale 1) or ":/icons/<name>@2x.argb" (scale 2): its width and
// height as two 32-bit little-endian numbers, then its pixels, row by row, as
// QImage::Format_ARGB32. Plain pixels: nothing to decode and no image plug-in to ask, where
// reading a PNG by Qt's means asks every plug-in first (the SVG renderer among them). A null
// image when the resource is missing or short.
QImage firstFrameImage(const char* name, int scale);

// The icon of that name, with its « @2x » image on a screen that doubles its pixels.
QIcon firstFrameIcon(const char* name);

} // namespace kelvora::ui
