// One match of a search inside a PDF: its page, its range in the page's text
// and, once the page view has needed it, its outline on that page in page
// points (top-left origin, before the page's rotation). Outlines are costly
// to ask QtPdf for (about a millisecond each), so only shown hits get one.
#pragma once

#include <QList>
#include <QPolygonF>

namespace oc::viewers {

struct PdfHit {
  int page = 0;
  int start = 0;
  int length = 0;
  QList<QPolygonF> bounds;
  bool resolved = false;
};

}  // namespace oc::viewers
