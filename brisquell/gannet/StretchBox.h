#pragma once

// An image drawn as a nine-patch box of any size: cut into a 3 x 3 grid of thirds, the corners keep their
// size, the edges stretch along their edge and the centre both ways. The image is a whole texture loaded
// from a file or a sprite frame (trimmed or rotated). One triangle strip of 22 vertices, coloured by the
// box's displayed colour and opacity. Main thread only.

#include "brisquell/gannet/DefaultRGBAProtocol.h"
#include "brisquell/gannet/Mesh.h"
#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"
#include "gannet/sprite_nodes/GNSpriteFrame.h"
#include "gannet/textures/GNTexture2D.h"

namespace brisquell {

class StretchBox : public gannet::GNNode, public DefaultRGBAProtocol {
public:
    StretchBox() = default;
    ~StretchBox() override;

    // Autoreleased; null when the image cannot be loaded or the frame is null.
    static StretchBox* create(const char* fileName, float width, float height);
    static StretchBox* create(gannet::GNSpriteFrame* frame, const gannet::GNSize& size);

    // The file form measures the texture in pixels and scales the content size by the director's content
    // scale factor; the frame form works in points throughout.
    bool initWithFile(const char* fileName, float width, float height);
    bool initWithSpriteFrame(gannet::GNSpriteFrame* frame, const gannet::GNSize& size);

    // The mesh waits for the next draw: a colour or opacity change only marks the box.
    void updateDisplayedColor(const gannet::gnColor3B& parentColor) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;

    // A flag kept for the box's users; the box itself never reads it.
    virtual void setUserFlag(bool value) { mUserFlag = value; }
    virtual bool getUserFlag() const { return mUserFlag; }

    // Builds a new mesh for the size.
    void setContentSize(const gannet::GNSize& contentSize) override;
    void draw() override;

    Mesh* getMesh() const { return mMesh; }
    gannet::GNTexture2D* getTexture() const { return mTexture; }
    gannet::GNSpriteFrame* getSpriteFrame() const { return mSpriteFrame; }
    bool isMeshDirty() const { return mDirty; }

private:
    // The three steps both initialisers share once the image is held.
    void finishInit(const gannet::GNSize& size);
    void buildMesh();

    bool mUserFlag = false;
    gannet::GNRetained<gannet::GNTexture2D> mTexture;
    gannet::GNRetained<Mesh> mMesh;
    gannet::GNRetained<gannet::GNSpriteFrame> mSpriteFrame;
    bool mDirty = true;
};

} // namespace brisquell
