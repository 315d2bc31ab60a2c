/*
 * Probes OpenGL with a throwaway context, reads its renderer name and picks Qt Quick's backend
 * from it.
 */
#include "viewers/web_rendering.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

namespace oc::viewers {

bool isSoftwareGlRenderer(QByteArrayView renderer) {
  if (renderer.isEmpty()) return true;
  // Lower case lets the names match anywhere in the string, whatever its capitals.
  const QByteArray lower = renderer.toByteArray().toLower();
  for (const char *name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (lower.contains(name)) return true;
  return false;
}

void chooseWebRendering() {
  if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) return;
  if (QGuiApplication::platformName() == u"offscreen") return;
  // Stays empty if no context can be made or made current, which then selects the software
  // renderer.
  QByteArray renderer;
  {
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (context.create() && context.makeCurrent(&surface)) {
      if (const auto *text = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER)))
        renderer = text;
      // The context is released before it and its surface go out of scope.
      context.doneCurrent();
    }
  }
  if (isSoftwareGlRenderer(renderer)) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

}  // namespace oc::viewers
