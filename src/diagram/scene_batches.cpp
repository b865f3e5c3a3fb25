#include "diagram/scene_batches.h"

#include "diagram/handles.h"

namespace irr {
namespace scene {

namespace {

// 16-bit indices reach this many vertices; the indices of a chunk stay within a few times that.
constexpr u32 kChunkVertices = 65536;
constexpr u32 kChunkIndices = 4 * kChunkVertices;

// What a chunk that let go of its geometry answers, should a driver ever read it again: an
// empty shape (all vertices and indices zero), never memory that is not there. Zero-filled
// static storage, so it costs nothing until read.
alignas(16) unsigned char gZeros[kChunkIndices * sizeof(u16) > kChunkVertices * sizeof(video::S3DVertex)
                                     ? kChunkIndices * sizeof(u16)
                                     : kChunkVertices * sizeof(video::S3DVertex)];

// The batch's material for a piece drawn like its node, and whether the piece's vertices carry
// its colour.
video::SMaterial materialOfBatch(const video::SMaterial& node, bool recoloured, bool& vertexColour) {
  video::SMaterial m = node;
  vertexColour = false;
  if (!recoloured) return m;
  // The node's colour lives in its material; here it moves into the vertices, so that pieces
  // of every colour share one material.
  m.AmbientColor = m.DiffuseColor = video::SColor(255, 255, 255, 255);
  if (m.Lighting) {
    m.ColorMaterial = video::ECM_DIFFUSE_AND_AMBIENT;
    vertexColour = true;
  }
  return m;
}

}  // namespace

bool driverKeepsGeometry(video::IVideoDriver* d) {
  return d && (d->getDriverType() == video::EDT_NULL ||
               (d->getDriverType() == video::EDT_OPENGL &&
                d->queryFeature(video::EVDF_VERTEX_BUFFER_OBJECT)));
}

// ---- Chunk ----

CBatchChunk::CBatchChunk() { setHardwareMappingHint(EHM_STATIC); }

const void* CBatchChunk::getVertices() const {
  return state == kOwn ? static_cast<const void*>(Vertices.const_pointer())
         : state == kLent ? static_cast<const void*>(lentVertices)
                          : static_cast<const void*>(gZeros);
}
void* CBatchChunk::getVertices() {
  return const_cast<void*>(static_cast<const CBatchChunk*>(this)->getVertices());
}
const u16* CBatchChunk::getIndices() const {
  return state == kOwn ? Indices.const_pointer()
         : state == kLent ? lentIndices
                          : reinterpret_cast<const u16*>(gZeros);
}
u16* CBatchChunk::getIndices() {
  return const_cast<u16*>(static_cast<const CBatchChunk*>(this)->getIndices());
}

void CBatchChunk::filled() {
  state = kOwn;
  vertexCount = Vertices.size();
  indexCount = Indices.size();
  setDirty();
}

void CBatchChunk::lend(const video::S3DVertex* v, u32 vCount, const u16* i, u32 iCount) {
  Vertices.clear();
  Indices.clear();
  state = kLent;
  lentVertices = v;
  lentIndices = i;
  vertexCount = vCount;
  indexCount = iCount;
  setDirty();
}

void CBatchChunk::letGo() {
  Vertices.clear();
  Indices.clear();
  lentVertices = nullptr;
  lentIndices = nullptr;
  state = kReleased;
}

// ---- Batches ----

CSceneBatches::CSceneBatches(ISceneManager* mgr)
    : ISceneNode(mgr->getRootSceneNode(), mgr, -1), box(-1, -1, -1, 1, 1, 1) {
  setAutomaticCulling(EAC_OFF);
  driver = mgr->getVideoDriver();
  if (driver) driver->grab();
}

CSceneBatches::~CSceneBatches() {
  for (Batch& b : batches)
    for (CBatchChunk* c : b.chunks) {
      if (driver) driver->removeHardwareBuffer(c);
      c->drop();
    }
  for (Piece& p : pieces)
    if (p.source) p.source->drop();
  if (driver) driver->drop();
}

s32 CSceneBatches::batchFor(const video::SMaterial& m) {
  for (size_t i = 0; i < batches.size(); ++i)
    if (batches[i].material == m) return s32(i);
  batches.push_back(Batch{m, {}});
  auto* node = new CBatchDraw(this, SceneManager, u32(batches.size() - 1));
  node->drop();  // this node holds it
  return s32(batches.size() - 1);
}

// ---- One batch's node ----

CBatchDraw::CBatchDraw(CSceneBatches* b, ISceneManager* mgr, u32 index)
    : ISceneNode(b, mgr, -1), batches(b), batch(index), box(-1, -1, -1, 1, 1, 1) {
  setAutomaticCulling(EAC_OFF);
}

void CBatchDraw::OnRegisterSceneNode() {
  if (!IsVisible) return;
  if (!batches->batchEmpty(batch)) SceneManager->registerNodeForRendering(this, ESNRP_SOLID);
}

void CBatchDraw::render() { batches->renderBatch(batch); }

video::SMaterial& CBatchDraw::getMaterial(u32) { return batches->batchMaterial(batch); }

CBatchChunk* CSceneBatches::chunkWithRoom(Batch& b, u32 vertices, u32 indices) {
  auto fits = [&](const CBatchChunk* c) {
    return c->roomVertices + vertices <= kChunkVertices && c->roomIndices + indices <= kChunkIndices;
  };
  // The last chunk first (where a diagram being built adds), then any other with room.
  if (!b.chunks.empty() && fits(b.chunks.back())) return b.chunks.back();
  for (CBatchChunk* c : b.chunks)
    if (fits(c)) return c;
  auto* c = new CBatchChunk();
  c->Material = b.material;
  b.chunks.push_back(c);
  return c;
}

s32 CSceneBatches::addPiece(const IMeshBuffer* source, const video::SMaterial& nodeMaterial,
                            const core::matrix4& world, video::SColor colour,
                            bool recoloured, s32 next) {
  if (!source || source->getVertexType() != video::EVT_STANDARD ||
      source->getIndexType() != video::EIT_16BIT || source->getVertexCount() > kChunkVertices ||
      source->getIndexCount() > kChunkIndices)
    return -1;
  // What a node draws in the transparent pass (after everything solid, farthest first) stays
  // with its node.
  if (driver) {
    video::IMaterialRenderer* r = driver->getMaterialRenderer(u32(nodeMaterial.MaterialType));
    if (r && r->isTransparent()) return -1;
  }
  const s32 id = takeHandle(pieces, freePieces);
  Piece& p = pieces[size_t(id)];
  p.source = source;
  source->grab();
  p.world = world;
  p.colour = colour;
  p.next = next;
  p.batch = batchFor(materialOfBatch(nodeMaterial, recoloured, p.vertexColour));
  p.chunk = chunkWithRoom(batches[size_t(p.batch)], source->getVertexCount(), source->getIndexCount());
  p.place = u32(p.chunk->pieces.size());
  p.chunk->pieces.push_back(id);
  p.chunk->roomVertices += source->getVertexCount();
  p.chunk->roomIndices += source->getIndexCount();
  p.chunk->dirty = true;
  ++added;
  return id;
}

void CSceneBatches::placePiece(s32 piece, const core::matrix4& world) {
  if (piece < 0 || size_t(piece) >= pieces.size() || !pieces[size_t(piece)].source) return;
  Piece& p = pieces[size_t(piece)];
  p.world = world;
  touch(p);
}

void CSceneBatches::recolourPiece(s32 piece, video::SColor colour) {
  if (piece < 0 || size_t(piece) >= pieces.size() || !pieces[size_t(piece)].source) return;
  Piece& p = pieces[size_t(piece)];
  if (p.colour == colour) return;
  p.colour = colour;
  if (p.vertexColour) touch(p);
}

s32 CSceneBatches::nextPiece(s32 piece) const {
  if (piece < 0 || size_t(piece) >= pieces.size()) return -1;
  return pieces[size_t(piece)].next;
}

void CSceneBatches::dropChunk(Batch& b, CBatchChunk* c) {
  for (size_t i = 0; i < b.chunks.size(); ++i)
    if (b.chunks[i] == c) {
      b.chunks.erase(b.chunks.begin() + std::ptrdiff_t(i));
      break;
    }
  if (driver) driver->removeHardwareBuffer(c);
  c->drop();
}

s32 CSceneBatches::removePiece(s32 piece) {
  if (piece < 0 || size_t(piece) >= pieces.size() || !pieces[size_t(piece)].source) return -1;
  Piece& p = pieces[size_t(piece)];
  const s32 next = p.next;
  CBatchChunk* c = p.chunk;
  // The chunk's last piece takes this one's place.
  const s32 last = c->pieces.back();
  c->pieces[p.place] = last;
  pieces[size_t(last)].place = p.place;
  c->pieces.pop_back();
  c->roomVertices -= p.source->getVertexCount();
  c->roomIndices -= p.source->getIndexCount();
  c->dirty = true;
  if (c->pieces.empty()) dropChunk(batches[size_t(p.batch)], c);
  p.source->drop();
  p = Piece{};
  freePieces.push_back(piece);
  return next;
}

void CSceneBatches::buildChunk(CBatchChunk& c, bool lend) {
  if (lend) {
    // set_used grows the arrays once and keeps them: no fresh memory for every build.
    lentVertices.set_used(c.roomVertices);
    lentIndices.set_used(c.roomIndices);
    fill(c, lentVertices.pointer(), lentIndices.pointer());
    c.lend(lentVertices.const_pointer(), c.roomVertices, lentIndices.const_pointer(),
           c.roomIndices);
  } else {
    c.Vertices.set_used(c.roomVertices);
    c.Indices.set_used(c.roomIndices);
    fill(c, c.Vertices.pointer(), c.Indices.pointer());
    c.filled();
  }
  c.dirty = false;
  ++built;
}

void CSceneBatches::fill(const CBatchChunk& c, video::S3DVertex* out, u16* outIndex) const {
  u32 base = 0;
  for (s32 id : c.pieces) {
    const Piece& p = pieces[size_t(id)];
    const u32 n = p.source->getVertexCount(), m = p.source->getIndexCount();
    const auto* in = static_cast<const video::S3DVertex*>(p.source->getVertices());
    // Normals turn by the inverse transpose, as the fixed pipeline turns them; a transform that
    // cannot be inverted (a scale of 0) turns them by itself.
    core::matrix4 inv;
    if (!p.world.getInverse(inv)) inv = p.world;
    for (u32 k = 0; k < n; ++k) {
      video::S3DVertex& v = out[base + k];
      v = in[k];
      p.world.transformVect(v.Pos);
      const core::vector3df& nm = in[k].Normal;
      v.Normal.set(inv[0] * nm.X + inv[1] * nm.Y + inv[2] * nm.Z,
                   inv[4] * nm.X + inv[5] * nm.Y + inv[6] * nm.Z,
                   inv[8] * nm.X + inv[9] * nm.Y + inv[10] * nm.Z);
      if (p.vertexColour) v.Color = p.colour;
    }
    const u16* idx = p.source->getIndices();
    for (u32 k = 0; k < m; ++k) *outIndex++ = u16(idx[k] + base);
    base += n;
  }
}

void CSceneBatches::build() {
  for (Batch& b : batches)
    for (CBatchChunk* c : b.chunks)
      if (c->dirty) buildChunk(*c, false);
}

void CSceneBatches::renderBatch(u32 batch) {
  if (!driver || batch >= batches.size()) return;
  driver->setTransform(video::ETS_WORLD, core::matrix4());
  const bool lend = !keepGeometry && driverKeepsGeometry(driver);
  Batch& b = batches[batch];
  driver->setMaterial(b.material);
  for (CBatchChunk* c : b.chunks) {
    if (c->dirty) buildChunk(*c, lend && c->roomVertices >= kLentVertices);
    driver->drawMeshBuffer(c);
    if (c->lent()) c->letGo();
  }
}

u32 CSceneBatches::chunkCount() const {
  u32 n = 0;
  for (const Batch& b : batches) n += u32(b.chunks.size());
  return n;
}

u32 CSceneBatches::vertexCount() const {
  u32 n = 0;
  for (const Batch& b : batches)
    for (const CBatchChunk* c : b.chunks) n += c->roomVertices;
  return n;
}

}  // namespace scene
}  // namespace irr
