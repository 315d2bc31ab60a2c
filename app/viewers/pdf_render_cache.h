// Rendered page images, bounded by bytes. When full, the images of the pages
// farthest from the page being read go first.
#pragma once

#include <QImage>
#include <QSize>
#include <cstddef>
#include <map>
#include <tuple>

namespace oc::viewers {

struct PdfImageKey {
  int page = 0;
  QSize size;  // in device pixels
  int rotation = 0;
  friend bool operator<(const PdfImageKey &a, const PdfImageKey &b) {
    return std::make_tuple(a.page, a.size.width(), a.size.height(), a.rotation) <
           std::make_tuple(b.page, b.size.width(), b.size.height(), b.rotation);
  }
};

class PdfRenderCache {
 public:
  explicit PdfRenderCache(std::size_t limitBytes) : limit_(limitBytes) {}

  const QImage *find(const PdfImageKey &key) const;
  // Stores the image, then drops the images farthest from nearPage (the new
  // one too, if it is the farthest) until the bytes fit again; the nearest
  // image stays even when it alone is over the bound.
  void insert(const PdfImageKey &key, const QImage &image, int nearPage);
  void clear();
  std::size_t bytes() const { return bytes_; }
  std::size_t size() const { return images_.size(); }

 private:
  std::size_t limit_;
  std::size_t bytes_ = 0;
  std::map<PdfImageKey, QImage> images_;
};

}  // namespace oc::viewers
