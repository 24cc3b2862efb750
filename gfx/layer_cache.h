#pragma once
// The layer cache: a backend in front of the OpenGL one that keeps a frame's lower layer as
// a picture. A screen that draws something moving over a still one (the wheel spinning
// over the board) marks the end of the still part (Backend::layer_mark). The frame after a
// mark holds its calls back until its own mark: when they are the calls the picture was
// composed from, and nothing they read has changed since, the picture is copied in their
// place; otherwise they are handed on, and once two frames in a row have drawn the same
// layer it is copied into the picture. A frame that copied the picture may also keep pieces
// drawn over it (Backend::piece_begin, piece_end): the pixels a piece left are copied in its
// place while it is drawn the same and nothing else drawn since the mark lies where it
// does. docs/graphics.md ("The wheel over the board") says which layers and pieces qualify.
#include <memory>
#include <set>
#include <vector>

#include "gfx/backend.h"
#include "gfx/commands.h"
#include "gfx/stand_in.h"

namespace mv::gfx {

class LayerCache final : public StandIn {
 public:
  explicit LayerCache(std::unique_ptr<Backend> inner);
  ~LayerCache() override;

  void hand_on() override;

  struct Counts {
    long composed = 0;  // layers copied into the picture
    long reused = 0;    // layers replaced by the picture
    long pieces_kept = 0;    // pieces whose pixels were kept
    long pieces_copied = 0;  // pieces replaced by the pixels kept
  };
  Counts counts() const { return counts_; }
  /// Off: every layer is handed on as drawn (the pictures compare the two ways).
  void set_enabled(bool on);

  void texture_update(int tex, int x, int y, int w, int h, const uint8_t* rgba) override;
  void texture_delete(int tex) override;
  void texture_copy(int dst, int dx, int dy, int src, int sx, int sy, int w, int h) override;
  void set_view(const View& v) override;
  void set_blend(int mode) override;
  void set_colour_mask(bool r, bool g, bool b, bool a) override;
  void set_texrepeat(bool repeat) override;
  void set_shader(int program) override;
  Vertex* triangles(int tex, size_t n) override;
  void clear(uint32_t rgba) override;
  void flush() override;
  void uniform_f(int location, int n, const float* v) override;
  void sampler_texture(int slot, int tex) override;
  void layer_mark() override;
  void piece_begin() override;
  void piece_end() override;
  void begin_frame() override;
  void end_frame() override;

 private:
  // A box of target pixels (empty when x0 >= x1 or y0 >= y1).
  struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool meets(const Box& o) const {
      return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    void add(const Box& o);
  };
  // The pixels a piece left over the picture, and what it was drawn from.
  struct Piece {
    std::vector<uint32_t> words;
    std::set<int> reads;
    Box box;
    int tex = 0;
    uint64_t used = 0;
  };
  static constexpr size_t kMaxPieces = 24;

  // A texture read, and one changed, by whatever call (held back or not).
  void read(int tex);
  void written(int tex, bool whole);
  void drop_picture();
  void drop_pieces();
  // Lets one kept piece go, its texture and its place in the list; the piece after it.
  std::vector<Piece>::iterator drop_piece(std::vector<Piece>::iterator p);
  // Where the picture's target has been drawn on since it last held the picture.
  void settle();
  void touch(int tex, int x0, int y0, int x1, int y1);
  Box clamped(int x0, int y0, int x1, int y1) const;

  bool enabled_ = true;
  CommandList cur_;        // follows the lasting state; keeps the calls while holding back
  bool armed_ = false;     // the last frame marked a layer: this one holds its calls back
  bool holding_ = false;   // calls since the frame began are held back
  bool marked_ = false;    // this frame marked a layer
  long unmarked_frames_ = 0;  // frames in a row that marked none
  static constexpr long kUnmarkedFrames = 120;
  // Of the calls held back: every texture they read, every target they changed, and
  // whether the first change of each covered it whole.
  std::set<int> reads_;
  std::vector<std::pair<int, bool>> writes_;
  std::vector<uint32_t> last_;     // the last layer handed on, to see it repeat
  std::vector<uint32_t> pictured_; // the layer the picture shows (empty: none)
  std::set<int> picture_reads_;    // what that layer read: a change to any drops it
  int picture_ = 0, picture_target_ = 0, picture_w_ = 0, picture_h_ = 0;
  // Since the target last held the picture whole, it has been drawn on only within these
  // boxes (target pixels), none meeting another: the next copy restores those parts alone.
  bool target_holds_picture_ = false;
  std::vector<Box> drawn_;
  static constexpr size_t kMaxDrawnBoxes = 4;
  // This frame copied the picture whole onto its target at its mark; every box drawn on
  // the target since (a piece needs its own box to meet none of them).
  bool over_picture_ = false;
  std::vector<Box> since_mark_;
  // Holding a piece's calls back; whether it only drew triangles on the target, and where.
  bool in_piece_ = false;
  bool piece_plain_ = true;
  Box piece_box_;
  std::vector<Piece> pieces_;  // made over the picture as it is now
  uint64_t piece_clock_ = 0;
  // Triangles handed on whose vertices the caller is still writing, with their view.
  Vertex* pending_ = nullptr;
  size_t pending_n_ = 0;
  View pending_view_;
  bool pending_unseen_ = false;  // they show nothing if every vertex has zero alpha
  Counts counts_;
};

/// The layer cache in front of the OpenGL backend (behind frame reuse, when that is on),
/// or nullptr.
LayerCache* layer_cache();

}  // namespace mv::gfx
