#pragma once
// A list of small images of one size, addressed by index, that views draw
// into rows and headers (the check boxes of the state column, the sort
// marks of the headers). Copies share their pixels.
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QVector>

namespace tenvik::program {

class ImageList {
 public:
  explicit ImageList(QSize size = QSize(16, 16)) : size_(size) {}

  // Appends `image` (scaled to the list's size), with the words a screen
  // reader says for it where it marks something ("matched"); answers its
  // index.
  int Add(const QPixmap& image, const QString& name = {});
  int count() const { return static_cast<int>(images_.size()); }
  bool isEmpty() const { return images_.isEmpty(); }
  QSize size() const { return size_; }
  // Whether images 0 and 1 are the empty and the ticked check box (a list
  // made by CheckBoxImages, and the lists that add to it).
  bool StartsWithCheckBoxes() const { return check_boxes_; }
  // The image at `index`; null for an index that names none (-1: no image).
  QPixmap image(int index) const;
  // Its words; empty for an image that says nothing, or a check box (its
  // tick is a state, not a name).
  QString name(int index) const;
  // What a column of these images shows, for a reader: the name of its
  // header where the header has no caption.
  QString title() const { return title_; }
  void SetTitle(const QString& title) { title_ = title; }

 private:
  QSize size_;
  QVector<QPixmap> images_;
  QVector<QString> names_;
  QString title_;
  bool check_boxes_ = false;
  friend ImageList CheckBoxImages();
};

// The row images of the lists, 16 x 16, drawn in code; their column reads
// as "Selected".
enum ItemImage : int { kImageUnchecked = 0, kImageChecked = 1 };
ImageList CheckBoxImages();

// The header images: a flat bar for a column that is not the sort column,
// a triangle down (sorted descending) and up (ascending).
enum HeaderImage : int { kHeaderUnsorted = 0, kHeaderDescending = 1, kHeaderAscending = 2 };
ImageList SortHeaderImages();

}  // namespace tenvik::program
