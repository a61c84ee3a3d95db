#pragma once

// cEdThumbnailBuilder: renders the thumbnails of the asset browsers. In this least form it
// renders nothing. Owned by the editor.

namespace vyke {

class iEditor;

class cEdThumbnailBuilder {
 public:
  explicit cEdThumbnailBuilder(iEditor* apEditor) : mpEditor(apEditor) {}
  cEdThumbnailBuilder(const cEdThumbnailBuilder&) = delete;
  cEdThumbnailBuilder& operator=(const cEdThumbnailBuilder&) = delete;

  iEditor* GetEditor() const { return mpEditor; }

 private:
  iEditor* mpEditor;
};

}  // namespace vyke
