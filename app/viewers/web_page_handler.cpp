/*
 * Pairs one body with one numbered URL: serve replaces both, and requestStarted compares each
 * request with that URL before replying.
 */
#include "viewers/web_page_handler.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <charconv>

#include "viewers/web_scheme.h"

namespace oc::viewers {

QUrl WebPageHandler::serve(QByteArray utf8) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, ++generation_).ptr;
  current_ = QUrl(QLatin1String(pageScheme) + QLatin1String(":page-") +
                  QLatin1String(digits, end - digits));
  body_ = std::move(utf8);
  return current_;
}

void WebPageHandler::requestStarted(QWebEngineUrlRequestJob *job) {
  // current_ carries no fragment, so the request's is removed before comparing.
  if (job->requestMethod() != "GET" || job->requestUrl().adjusted(QUrl::RemoveFragment) != current_) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  // The job owns the buffer, which keeps the data alive while the reply is read.
  auto *buffer = new QBuffer(job);
  buffer->setData(body_);
  // The served charset overrides whatever the page's own meta tag declares.
  job->reply("text/html; charset=utf-8", buffer);
}

}  // namespace oc::viewers
