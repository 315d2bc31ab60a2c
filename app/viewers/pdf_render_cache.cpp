/*
 * Holds the images in a map ordered by key, with a running byte total that insert and clear keep
 * equal to what the map holds.
 */
#include "viewers/pdf_render_cache.h"

#include <cstdlib>

namespace oc::viewers {

const QImage *PdfRenderCache::find(const PdfImageKey &key) const {
  auto it = images_.find(key);
  return it == images_.end() ? nullptr : &it->second;
}

void PdfRenderCache::insert(const PdfImageKey &key, const QImage &image, int nearPage) {
  // A replaced image's bytes come off first, or the same key would be counted twice.
  if (auto old = images_.find(key); old != images_.end())
    bytes_ -= static_cast<std::size_t>(old->second.sizeInBytes());
  images_.insert_or_assign(key, image);
  bytes_ += static_cast<std::size_t>(image.sizeInBytes());
  while (bytes_ > limit_ && images_.size() > 1) {
    auto farthest = images_.end();
    int distance = -1;
    for (auto i = images_.begin(); i != images_.end(); ++i) {
      const int d = std::abs(i->first.page - nearPage);
      // Ties keep the first key found: around page 5, page 3 is dropped before page 7.
      if (d > distance) {
        distance = d;
        farthest = i;
      }
    }
    if (farthest == images_.end()) break;
    bytes_ -= static_cast<std::size_t>(farthest->second.sizeInBytes());
    images_.erase(farthest);
  }
}

void PdfRenderCache::clear() {
  images_.clear();
  bytes_ = 0;
}

}  // namespace oc::viewers
