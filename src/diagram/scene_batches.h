#pragma once
// Diagram items that are not being edited, drawn in a few large batches. Each mesh buffer of
// such an item is a piece: its vertices copied into world space into a chunk (up to 65,536
// vertices) of the batch of its material, the material the item's own node would draw that
// buffer with. A batch draws each of its chunks in one call, from the engine's static hardware
// buffers; a chunk is built again only when one of its pieces was added, moved, recoloured or
// removed, just before it is next drawn. Each batch reaches the scene manager as a solid node of
// its own with its material, so the engine sorts it among the other solid nodes by texture as
// it sorted the nodes it stands for (which decides between surfaces at the same depth).
//
// The picture is the node's: positions go through the transformation the node would have,
// normals through its inverse transpose (as the fixed pipeline turns a node's normals; the
// material's own normalising is kept). A recoloured item that is lit takes its colour as
// vertex colour under a material that tracks ambient and diffuse from it, which lights exactly
// as the node's material colours do; one that is unlit keeps its mesh's vertex colours, which
// are all an unlit material shows.
//
// Where the driver keeps a copy of its own of what it drew (OpenGL's vertex buffer objects) or
// draws nothing (the NULL driver), a chunk is built into memory the batches lend it for the
// one draw that hands it to the driver, and lets go of it then: it keeps its counts, so the
// driver goes on drawing from its copy, and the geometry costs memory once.
#include <cstdint>
#include <vector>

#include <irrlicht.h>

namespace irr {
namespace scene {

// Whether the driver keeps a copy of its own of a drawn mesh buffer (or draws nothing).
bool driverKeepsGeometry(video::IVideoDriver* driver);
// Chunks smaller than this keep their geometry: a driver may well draw them from memory.
constexpr u32 kLentVertices = 4096;

class CBatchChunk : public SMeshBuffer {
 public:
  CBatchChunk();

  const void* getVertices() const override;
  void* getVertices() override;
  u32 getVertexCount() const override { return vertexCount; }
  const u16* getIndices() const override;
  u16* getIndices() override;
  u32 getIndexCount() const override { return indexCount; }

  // Its own arrays (Vertices, Indices) were filled: it draws them, its hardware buffer renewed.
  void filled();
  // It draws this geometry, which stays the lender's, until it lets go of it.
  void lend(const video::S3DVertex* v, u32 vCount, const u16* i, u32 iCount);
  // Lets go of its geometry (after the driver took its copy), keeping the counts.
  void letGo();
  bool lent() const { return state == kLent; }
  bool holdsGeometry() const { return state != kReleased; }

  std::vector<s32> pieces;  // drawn here, in this order
  u32 roomVertices = 0;     // the vertices and indices its pieces take
  u32 roomIndices = 0;
  bool dirty = true;

 private:
  enum State { kOwn, kLent, kReleased };
  State state = kOwn;
  const video::S3DVertex* lentVertices = nullptr;
  const u16* lentIndices = nullptr;
  u32 vertexCount = 0, indexCount = 0;
};

class CSceneBatches;

// One batch as the scene manager sees it (a child of the batches node).
class CBatchDraw : public ISceneNode {
 public:
  CBatchDraw(CSceneBatches* batches, ISceneManager* mgr, u32 batch);
  void OnRegisterSceneNode() override;
  void render() override;
  const core::aabbox3d<f32>& getBoundingBox() const override { return box; }
  u32 getMaterialCount() const override { return 1; }
  video::SMaterial& getMaterial(u32) override;

 private:
  CSceneBatches* batches;
  u32 batch;
  core::aabbox3d<f32> box;
};

class CSceneBatches : public ISceneNode {
 public:
  explicit CSceneBatches(ISceneManager* mgr);
  ~CSceneBatches() override;

  void render() override {}
  const core::aabbox3d<f32>& getBoundingBox() const override { return box; }

  // A piece: buffer `source` (16-bit indices, standard vertices; it is held while drawn) with
  // the material its node would draw it with, at `world`; recoloured: the node's materials
  // carry `colour` as ambient and diffuse colour. `next` links the pieces of one item. The
  // piece's id, or -1 for a source that cannot be batched.
  s32 addPiece(const IMeshBuffer* source, const video::SMaterial& nodeMaterial,
               const core::matrix4& world, video::SColor colour, bool recoloured, s32 next = -1);
  void placePiece(s32 piece, const core::matrix4& world);
  void recolourPiece(s32 piece, video::SColor colour);
  // Removes the piece; the next one of its item.
  s32 removePiece(s32 piece);
  s32 nextPiece(s32 piece) const;

  // Builds every chunk that changed (drawing does it first).
  void build();
  // Chunks keep their geometry after drawing (tests read it).
  void setKeepGeometry(bool keep) { keepGeometry = keep; }

  u32 batchCount() const { return u32(batches.size()); }
  video::SMaterial& batchMaterial(u32 batch) { return batches[batch].material; }
  // Draws one batch (its node does, when the scene is drawn).
  void renderBatch(u32 batch);
  bool batchEmpty(u32 batch) const { return batches[batch].chunks.empty(); }
  u32 chunkCount(u32 batch) const { return u32(batches[batch].chunks.size()); }
  const CBatchChunk* chunk(u32 batch, u32 index) const { return batches[batch].chunks[index]; }
  u32 chunkCount() const;
  u32 pieceCount() const { return u32(pieces.size() - freePieces.size()); }
  // How many chunks were built and pieces added so far, and how many vertices all chunks draw.
  u64 chunksBuilt() const { return built; }
  u64 piecesAdded() const { return added; }
  u32 vertexCount() const;

 private:
  struct Piece {
    const IMeshBuffer* source = nullptr;
    core::matrix4 world;
    video::SColor colour{0};
    bool vertexColour = false;
    s32 batch = -1;
    CBatchChunk* chunk = nullptr;
    u32 place = 0;
    s32 next = -1;
  };
  struct Batch {
    video::SMaterial material;
    std::vector<CBatchChunk*> chunks;
  };
  s32 batchFor(const video::SMaterial& m);
  CBatchChunk* chunkWithRoom(Batch& b, u32 vertices, u32 indices);
  // Builds the chunk into memory of its own, or into the lent arrays when lend.
  void buildChunk(CBatchChunk& c, bool lend);
  void fill(const CBatchChunk& c, video::S3DVertex* out, u16* outIndex) const;
  void dropChunk(Batch& b, CBatchChunk* c);
  void touch(Piece& p) { if (p.chunk) p.chunk->dirty = true; }

  video::IVideoDriver* driver = nullptr;
  std::vector<Batch> batches;
  std::vector<Piece> pieces;
  std::vector<s32> freePieces;
  core::array<video::S3DVertex> lentVertices;  // what chunks are built into for one draw
  core::array<u16> lentIndices;
  core::aabbox3d<f32> box;
  u64 built = 0, added = 0;
  bool keepGeometry = false;
};

}  // namespace scene
}  // namespace irr
