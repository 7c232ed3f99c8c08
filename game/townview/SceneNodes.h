// Nodes of the engine's scenes that the town's 3D scene and the sea battle's ship renderer both
// build: a named transformation node under a parent, and visibility set for a node and all below.
#pragma once

namespace NVantorra {
class ITransformationNode;
}

namespace NSceneNodes {

// A transformation node of the name under the parent (none: unattached); null without the
// engine's object factory.
NVantorra::ITransformationNode* NewNode(const char* name, NVantorra::ITransformationNode* parent);
void SetVisibleBelow(NVantorra::ITransformationNode* node, bool visible);

}  // namespace NSceneNodes
