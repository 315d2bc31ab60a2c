// One match of a search inside a PDF: its page and its outline on that page,
// in page points (top-left origin, before the page's rotation).
#pragma once

#include <QList>
#include <QPolygonF>

namespace oc::viewers {

struct PdfHit {
  int page = 0;
  QList<QPolygonF> bounds;
};

}  // namespace oc::viewers
