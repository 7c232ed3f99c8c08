/*
 * Creates named transformation nodes through the engine's object factory and shows or hides whole
 * subtrees by recursing along first child and next sibling.
 */
#include "townview/SceneNodes.h"

#include "Src/VelLibEngine.h"

#include "Vantorra.h"

namespace NSceneNodes {

NVantorra::ITransformationNode* NewNode(const char* name, NVantorra::ITransformationNode* parent)
{
    NVantorra::IObjectFactory* f = NVelLib::g_pEngineObjectFactory;
    // An object of another type also becomes null here, so callers must test the result before
    // using it.
    auto* node = f != nullptr ? dynamic_cast<NVantorra::ITransformationNode*>(f->Create(NVantorra::OBJ_TRANSFORMATION))
                              : nullptr;
    if (node == nullptr)
        return nullptr;
    node->SetName(name);
    if (parent != nullptr)
        f->Attach(node, parent);
    return node;
}

void SetVisibleBelow(NVantorra::ITransformationNode* node, bool visible)
{
    if (node == nullptr)
        return;
    node->SetVisible(visible);
    for (NVantorra::ITransformationNode* c = node->FirstChild(); c != nullptr; c = c->NextSibling())
        SetVisibleBelow(c, visible);
}

}  // namespace NSceneNodes
