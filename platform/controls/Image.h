#pragma once

#include <QImage>
#include <memory>

#include "platform/core/Control.h"

namespace platform {

class PictureWidget;

enum class TAlign { alNone, alClient };

// The picture a TImage shows, held in memory once loaded.
class TPicture {
 public:
  // Picks the decoder by the file name's extension. Throws Exception when the file cannot be
  // read or decoded; the previous picture stays then.
  void LoadFromFile(const QString& path);
  const QImage& Image() const { return image_; }
  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  bool Empty() const { return image_.isNull(); }
  std::function<void()> OnChange;

 private:
  QImage image_;
};

// Draws its picture at the picture's own size from the control's top-left corner.
class TImage : public TControl {
 public:
  TImage(TForm* owner, const QString& name);
  ~TImage() override;
  QWidget* Widget() const override;
  bool IsWindowed() const override { return false; }
  void Click() override;

  TPicture* Picture() { return &picture_; }
  void SetAutoSize(bool on);
  void SetAlign(TAlign align);

  TNotifyEvent OnClick;

 private:
  void PictureChanged();

  TPicture picture_;
  std::unique_ptr<PictureWidget> widget_;
  bool auto_size_ = false;
  TAlign align_ = TAlign::alNone;
};

}  // namespace platform
