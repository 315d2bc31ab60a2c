// How the web page views reach the screen. Qt Quick composes each page's
// frames through OpenGL; over a software rasteriser (Mesa's llvmpipe on a
// machine or X server without a GPU) those frames never show and the page
// stays blank, while Qt Quick's own software renderer shows them. Chosen
// once, after the application object and before the first web view.
#pragma once

#include <QByteArrayView>

namespace oc::viewers {

// Whether an OpenGL renderer string names a software rasteriser; an empty
// one (no context could be made) counts as one.
bool isSoftwareGlRenderer(QByteArrayView renderer);

// Puts Qt Quick on its software renderer when OpenGL is only a software
// rasteriser or absent; leaves it alone on a real GPU, on the offscreen
// platform and when the user chose a backend (QT_QUICK_BACKEND).
void chooseWebRendering();

}  // namespace oc::viewers
