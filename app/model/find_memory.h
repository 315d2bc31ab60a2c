// What the workspace's find operations remember between steps: the last
// match list, and the range an in-selection find walks.
#pragma once

#include <QList>
#include <QUuid>
#include <optional>

#include "core_client.h"
#include "model/utf16_range.h"

namespace oc::model {

struct FindMemory {
  // Find Next on an unchanged document reuses the list: a revision counts
  // every change of the text, so (document, revision, options) names it.
  struct Matches {
    QUuid document;
    qint64 revision = 0;
    oc::SearchOptions options;
    QList<Utf16Range> ranges;
  };
  std::optional<Matches> matches;

  // The original selection of an in-selection find. It holds while the
  // document's selection is the match the last step chose and the text has
  // not changed since; anything else ends it.
  struct Scope {
    QUuid document;
    Utf16Range range;
    qint64 revision = 0;
    Utf16Range chosen;
  };
  std::optional<Scope> scope;
};

}  // namespace oc::model
