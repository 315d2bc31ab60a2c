// Serves a web page view's one current page from memory. setHtml would keep
// the text in a data: URL, which above about 2 MB silently shows nothing.
// Only the current URL is answered; any other request (relative images,
// links, the page's own sub-resources) fails as not found, so the page has
// no base location and file: is never read.
#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

namespace oc::viewers {

class WebPageHandler final : public QWebEngineUrlSchemeHandler {
  Q_OBJECT

 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

  // The URL of the page now served: a fresh one for every text, so a stale
  // request for an older text is refused.
  QUrl serve(QByteArray utf8);
  QUrl current() const { return current_; }

  void requestStarted(QWebEngineUrlRequestJob *job) override;

 private:
  QUrl current_;
  QByteArray body_;
  long long generation_ = 0;
};

}  // namespace oc::viewers
