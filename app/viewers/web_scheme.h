// The private URL scheme web page views serve their text from. Registered
// before the application object exists (the executable's main and the test
// main), together with the shared GL contexts web engine views need.
//
// No flags: SecureScheme would upgrade or block http images as mixed
// content, LocalScheme would let the page open file: URLs.
#pragma once

#include <QCoreApplication>
#include <QWebEngineUrlScheme>

namespace oc::viewers {

inline constexpr char pageScheme[] = "nerova-page";

inline void registerPageScheme() {
  QWebEngineUrlScheme scheme(pageScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
  scheme.setFlags({});
  QWebEngineUrlScheme::registerScheme(scheme);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace oc::viewers
