// The in-memory scene graph and its scene files.
//
// A scene file is text: one object a line, indented by two spaces per level below the previous
// object; empty lines and lines starting with '#' are skipped. Objects:
//   node <name>                                   a transformation node
//   geometry <name> [box x0 y0 z0 x1 y1 z1 RRGGBB] visible geometry, drawn as the box if given
//   camera <name> [ex ey ez tx ty tz fov]          a camera at e looking at t, fov in degrees
//   light <name>                                  a light; its translation (a key line) is the
//                                                 direction toward it
//   key <ms> <x> <y> <z>                          one level below a node or geometry: the
//                                                 translation of its key track at that time
//   loop                                          one level below: its track starts again
//                                                 after the last key
// Key times are whole milliseconds, ascend strictly and stay within 1000 s; a looping track has two keys or more. A
// node with one key stands at that translation.
#include "VantorraEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace NVantorra::NEngine {

namespace {
// A finite number of the scene file; anything else is a format fault. Coordinates stay within
// +-1e6 so that the renderer's sums stay finite.
float Number(const std::string& word)
{
    std::size_t used = 0;
    float v = 0.0f;
    try {
        // std::stof throws both on text that holds no number and on a value beyond float range;
        // either becomes a format fault here.
        v = std::stof(word, &used);
    } catch (const std::exception&) {
        Throw(ERR_BAD_FORMAT, "LoadScene", __LINE__);
    }
    // std::stof is content with a numeric prefix, so "1.5x" converts with used = 3 against a
    // length of 4 and is refused here. It also reads "nan" and "inf", which the finite test stops.
    if (used != word.size() || !std::isfinite(v) || std::fabs(v) > 1e6f)
        Throw(ERR_BAD_FORMAT, "LoadScene", __LINE__);
    return v;
}

// Six hexadecimal digits RRGGBB.
std::uint32_t Colour(const std::string& word)
{
    // Checking length and digits first keeps out what std::stoul would accept, such as a sign or a
    // 0x prefix, and means it cannot throw below.
    if (word.size() != 6 || word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        Throw(ERR_BAD_FORMAT, "LoadScene", __LINE__);
    return static_cast<std::uint32_t>(std::stoul(word, nullptr, 16));
}

void Identity(float* m)
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}
}  // namespace

CNode::CNode(int type, std::string name) : m_type(type), m_name(std::move(name))
{
    Identity(m_local);
    Identity(m_world);
}

// Recomputes the whole chain up to the root on each call, so a changed ancestor needs no dirty
// flag. The result lives in m_world and is overwritten by the next call on the same node. The
// product is local times parent with the translation in elements 12 to 14: a local x of 1 under a
// parent at x = 5 gives out[12] = 1 * 1 + 1 * 5 = 6.
const float* CNode::WorldMatrix() const
{
    if (!m_parent) {
        std::copy(m_local, m_local + 16, m_world);
        return m_world;
    }
    const float* p = m_parent->WorldMatrix();
    float out[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r * 4 + c] = m_local[r * 4] * p[c] + m_local[r * 4 + 1] * p[4 + c] + m_local[r * 4 + 2] * p[8 + c] +
                             m_local[r * 4 + 3] * p[12 + c];
    std::copy(out, out + 16, m_world);
    return m_world;
}

// A null matrix or one with a non-finite element is ignored as a whole, so the previous matrix
// stays. On a node with keys, the next Advance replaces elements 12 to 14 again.
void CNode::SetLocalMatrix(const float* matrix)
{
    if (!matrix)
        return;
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(matrix[i]))
            return;
    std::copy(matrix, matrix + 16, m_local);
}

bool CNode::Advance(std::uint32_t ms)
{
    if (m_keys.empty())
        return false;
    const std::uint32_t last = m_keys.back().ms;
    // The sum is made in 64 bits so that it cannot wrap. With a last key at 1000, a time of 900
    // and a step of 300, a looping track goes on at 200 while any other stops at 1000. The test
    // for last > 0 keeps the modulo from dividing by zero.
    if (m_loop && last > 0)
        m_trackTime = static_cast<std::uint32_t>((std::uint64_t{m_trackTime} + ms) % last);
    else
        m_trackTime = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{m_trackTime} + ms, last));
    // Finds the keys around the track time: after is the first key not earlier than it, before the
    // one preceding that. With keys at 0, 100 and 300 and a time of 150 they are 300 and 100, so t
    // = 50 / 200 = 0.25. Ahead of the first key both point to it and t stays 0.
    const SKey* after = &m_keys.front();
    const SKey* before = after;
    for (const SKey& k : m_keys) {
        after = &k;
        if (k.ms >= m_trackTime)
            break;
        before = &k;
    }
    float t = 0.0f;
    if (after->ms > before->ms)
        t = static_cast<float>(m_trackTime - before->ms) / static_cast<float>(after->ms - before->ms);
    // Only the translation is replaced; rotation and scale in the local matrix are kept.
    for (int i = 0; i < 3; ++i)
        m_local[12 + i] = before->at[i] + (after->at[i] - before->at[i]) * t;
    return Moves();
}

// Searches the parent's child list for this node, so the cost grows with the number of siblings. A
// node without a parent and the last child both give null.
ITransformationNode* CNode::NextSibling() const
{
    if (!m_parent)
        return nullptr;
    const auto& s = m_parent->m_children;
    const auto it = std::find(s.begin(), s.end(), this);
    return (it == s.end() || it + 1 == s.end()) ? nullptr : *(it + 1);
}

CObjectFactory::CObjectFactory()
{
    // The root has no parent and stands in wherever a method is given a null node or parent.
    // DestroyNode, Attach and Clone refuse it as the node to work on, so m_root stays valid.
    m_root = Own(OBJ_TRANSFORMATION, "root");
}

// m_nodes is the sole owner of nodes; parent and child links are plain pointers. Its keys also
// serve as the test of whether a pointer handed in is a live node. The new node is in no child
// list until the caller links it.
CNode* CObjectFactory::Own(int type, const std::string& name)
{
    auto node = std::make_unique<CNode>(type, name);
    CNode* p = node.get();
    m_nodes.emplace(p, std::move(node));
    return p;
}

IEngineObject* CObjectFactory::Create(int type)
{
    if (type != OBJ_TRANSFORMATION && type != OBJ_GEOMETRY)
        return nullptr;
    CNode* node = Own(type, std::string());
    // Hung under the root, the nameless node is reached by AdvanceTracks and destroyed by
    // ResetWorld like a loaded one.
    node->m_parent = m_root;
    m_root->m_children.push_back(node);
    return node;
}

// Depth-first search that returns the first match in child order, parents before their children.
// The start node itself is never a match. A null name or an unknown start gives null.
ITransformationNode* CObjectFactory::Find(const char* name, int type, ITransformationNode* below)
{
    auto* start = static_cast<CNode*>(below ? below : m_root);
    if (!name || !m_nodes.count(start))
        return nullptr;
    std::vector<CNode*> stack{start};
    while (!stack.empty()) {
        CNode* n = stack.back();
        stack.pop_back();
        if (n != start && n->IsOfType(type) && std::strcmp(n->Name(), name) == 0)
            return n;
        // Pushed in reverse, so that the first child is popped first.
        for (auto it = n->m_children.rbegin(); it != n->m_children.rend(); ++it)
            stack.push_back(*it);
    }
    return nullptr;
}

// Reads the whole file, turns it into a flat list of entries, and creates nodes only once every
// line has passed. New objects are added after the target's existing children; nothing already
// there is replaced.
void CObjectFactory::LoadScene(const char* file, ITransformationNode* node)
{
    auto* target = static_cast<CNode*>(node ? node : m_root);
    if (!m_nodes.count(target))
        Throw(ERR_NOT_FOUND, "LoadScene", __LINE__);
    const arc_file f = arc_CreateFile(m_resMgr ? m_resMgr->Container() : 0, file);
    if (!f)
        Throw(ERR_NOT_FOUND, "LoadScene", __LINE__);
    std::string text(arc_FileLength(f), '\0');
    if (!text.empty())
        arc_Read(f, text.data(), static_cast<std::uint32_t>(text.size()));
    // Released before parsing starts, so the format faults thrown below leave no file open.
    arc_ReleaseFile(f);

    // Parse fully first, so that a bad file leaves the graph unchanged.
    struct Entry {
        std::size_t depth;
        int type;
        std::string name;
        SBox box;
        SCamera camera;
        std::vector<CNode::SKey> keys;
        bool loop = false;
    };
    // Entries keep file order, parents before children, and their depth alone carries the tree
    // shape.
    std::vector<Entry> entries;
    std::istringstream in(text);
    std::string line;
    std::size_t previousDepth = 0;
    while (std::getline(in, line)) {
        // Without this, an empty line of a file with CR LF line ends would count as an object line
        // and be refused.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos || line[indent] == '#')
            continue;
        if (indent % 2 != 0)
            Throw(ERR_BAD_FORMAT, "LoadScene", __LINE__);
        const std::size_t depth = indent / 2;
        // The first object must be at depth 0, and later lines may go at most one level deeper
        // than the last object. After an object at depth 1, depths 0 to 2 are accepted and 3 is a
        // fault. Key and loop lines leave previousDepth alone.
        if (depth > (entries.empty() ? 0 : previousDepth + 1))
            Throw(ERR_BAD_FORMAT, "LoadScene", __LINE__);
        std::istringstream words(line.substr(indent));
        std::string kind, name;
        words >> kind >> name;
        std::vector<std::string> rest;
        for (std::string w; words >> w;)
            rest.push_back(w);
        if (kind == "key" || kind == "loop") {
            // A line of the track of the object one level up (the last one at that depth).
            Entry* owner = nullptr;
            // Searching backwards lets a key line follow the owner's children: after A at depth 0
            // and B at depth 1, a key at depth 1 belongs to A. At depth 0 the search does not run,
            // and the line is refused.
            for (auto it = entries.rbegin(); it != entries.rend() && depth > 0; ++it)
                if (it->depth == depth - 1) {
                    owner = &*it;
                    break;
                }
            if (!owner || owner->type == OBJ_CAMERA)
                Throw(ERR_BAD_FORMAT, "LoadScene", __LINE__);
            if (kind == "loop") {
                if (!name.empty() || owner->loop)
                    Throw(ERR_BAD_FORMAT, "LoadScene", __LINE__);
                owner->loop = true;
                continue;
            }
            if (rest.size() != 3)
                Throw(ERR_BAD_FORMAT, "LoadScene", __LINE__);
            // The limit in Number also bounds the time to 1,000,000 ms. A float holds whole
            // numbers of that size exactly, so the conversion to an integer loses nothing.
            const float ms = Number(name);
            if (!(ms >= 0.0f) || ms != std::floor(ms))
                Throw(ERR_BAD_FORMAT, "LoadScene", __LINE__);
            CNode::SKey key;
            key.ms = static_cast<std::uint32_t>(ms);
            // Advance relies on this order: it takes the last key as the track's length and
            // divides by the distance between neighbouring keys.
            if (!owner->keys.empty() && key.ms <= owner->keys.back().ms)
                Throw(ERR_BAD_FORMAT, "LoadScene", __LINE__);
            for (int i = 0; i < 3; ++i)
                key.at[i] = Number(rest[i]);
            owner->keys.push_back(key);
            continue;
        }
        Entry e{depth, 0, name, SBox{}, SCamera{}, {}, false};
        if (name.empty())
            Throw(ERR_BAD_FORMAT, "LoadScene", __LINE__);
        if (kind == "node" && rest.empty()) {
            e.type = OBJ_TRANSFORMATION;
        } else if (kind == "light" && rest.empty()) {
            e.type = OBJ_LIGHT;
        } else if (kind == "geometry" && (rest.empty() || (rest.size() == 8 && rest[0] == "box"))) {
            e.type = OBJ_GEOMETRY;
            if (!rest.empty()) {
                e.box.present = true;
                for (int i = 0; i < 3; ++i) {
                    const float a = Number(rest[1 + i]);
                    const float b = Number(rest[4 + i]);
                    // The two corners may come in any order: x values 5 and -2 are stored as lo =
                    // -2 and hi = 5.
                    e.box.lo[i] = std::min(a, b);
                    e.box.hi[i] = std::max(a, b);
                }
                // The file gives three bytes and the top one is set to FF, so "112233" is stored
                // as 0xFF112233.
                e.box.colour = 0xFF000000u | Colour(rest[7]);
            }
        } else if (kind == "camera" && (rest.empty() || rest.size() == 7)) {
            e.type = OBJ_CAMERA;
            if (!rest.empty()) {
                for (int i = 0; i < 3; ++i) {
                    e.camera.eye[i] = Number(rest[i]);
                    e.camera.target[i] = Number(rest[3 + i]);
                }
                e.camera.fov = Number(rest[6]);
                // A camera whose eye equals its target has no viewing direction. A camera line
                // without numbers skips these checks and keeps the defaults of SCamera.
                if (!(e.camera.fov > 0.0f && e.camera.fov < 180.0f) ||
                    (e.camera.eye[0] == e.camera.target[0] && e.camera.eye[1] == e.camera.target[1] &&
                     e.camera.eye[2] == e.camera.target[2]))
                    Throw(ERR_BAD_FORMAT, "LoadScene", __LINE__);
            }
        } else {
            Throw(ERR_BAD_FORMAT, "LoadScene", __LINE__);
        }
        entries.push_back(std::move(e));
        previousDepth = depth;
    }
    // Checked only after the last line, because a loop line may stand before its keys. Two
    // ascending keys also guarantee a last key time above zero.
    for (const Entry& e : entries)
        if (e.loop && e.keys.size() < 2)
            Throw(ERR_BAD_FORMAT, "LoadScene", __LINE__);
    // parents[d] is the parent for an object at depth d. After A at depth 0 and B at depth 1 it
    // holds target, A, B; a next object at depth 1 cuts it to target, A and so goes under A. The
    // depth check during parsing ensures that the resize never adds null entries.
    std::vector<CNode*> parents{target};
    for (const Entry& e : entries) {
        parents.resize(e.depth + 1);
        CNode* n = Own(e.type, e.name);
        n->m_box = e.box;
        n->m_camera = e.camera;
        n->m_keys = e.keys;
        n->m_loop = e.loop;
        // A step of zero places the node at its track's value for time 0, so it stands correctly
        // before the first AdvanceTracks. Without keys it does nothing.
        n->Advance(0);
        n->m_parent = parents.back();
        parents.back()->m_children.push_back(n);
        parents.push_back(n);
    }
}

void CObjectFactory::Detach(CNode* node)
{
    if (!node->m_parent)
        return;
    auto& s = node->m_parent->m_children;
    s.erase(std::remove(s.begin(), s.end(), node), s.end());
    node->m_parent = nullptr;
}

// Expects the caller to have taken the node out of its parent's list, as DestroyNode and
// ResetWorld do with Detach. Children go first. The recursion must not call Detach on a child,
// since that would erase from the list being walked here.
void CObjectFactory::DestroyTree(CNode* node)
{
    for (CNode* child : node->m_children) {
        child->m_parent = nullptr;
        DestroyTree(child);
    }
    node->m_children.clear();
    if (node == m_selected)
        m_selected = nullptr;
    // Shadows refer to nodes by plain pointer. Clearing these makes Casting return false, while
    // the shadow object itself lives on until its Release.
    for (const std::unique_ptr<CShadow>& shadow : m_shadows) {
        if (shadow->m_root == node)
            shadow->m_root = nullptr;
        if (shadow->m_light == node)
            shadow->m_light = nullptr;
    }
    // This frees the node, so it has to come last.
    m_nodes.erase(node);
}

// Looks an interface pointer up among the live nodes by comparing addresses. The given pointer is
// not dereferenced, and an unknown one gives null.
CNode* CObjectFactory::Held(const IEngineObject* object) const
{
    if (object == nullptr)
        return nullptr;
    for (const auto& [node, owned] : m_nodes)
        if (static_cast<const IEngineObject*>(node) == object)
            return node;
    return nullptr;
}

// The factory owns the shadow, and the returned pointer is good until Release. A null vector is
// stored as four zeros; a root that is not a live node gives null.
IShadow* CObjectFactory::CreateShadow(const char* name, ITransformationNode* root, const float* first,
                                      const float* second)
{
    CNode* r = Held(root);
    if (r == nullptr)
        return nullptr;
    auto shadow = std::make_unique<CShadow>(*this, name ? name : "", r);
    for (int i = 0; i < 4; ++i) {
        shadow->m_vectors[0][i] = first ? first[i] : 0.0f;
        shadow->m_vectors[1][i] = second ? second[i] : 0.0f;
    }
    if (m_recorder)
        m_recorder->RecordCall("CreateShadow " + shadow->m_name + " " + r->Name());
    m_shadows.push_back(std::move(shadow));
    return m_shadows.back().get();
}

bool CObjectFactory::SetMeshSetting(IEngineObject* mesh, int setting, int value)
{
    CNode* n = Held(mesh);
    if (n == nullptr || !n->IsOfType(OBJ_GEOMETRY) || setting < 0 || setting > 2)
        return false;
    n->m_shadow[setting] = value;
    return true;
}

void CObjectFactory::DropShadow(CShadow* shadow)
{
    std::erase_if(m_shadows, [shadow](const std::unique_ptr<CShadow>& s) { return s.get() == shadow; });
}

// Returns the first shadow, in order of creation, that can cast and whose root is the mesh or one
// of its ancestors. Settings 0 and 1 of the mesh must both be non-zero. The values Casting writes
// are dropped here; only its verdict counts.
const CShadow* CObjectFactory::ShadowOf(const CNode& mesh) const
{
    if (mesh.m_shadow[0] == 0 || mesh.m_shadow[1] == 0)
        return nullptr;
    for (const std::unique_ptr<CShadow>& shadow : m_shadows) {
        float toward[3], plane[4];
        if (!shadow->Casting(toward, plane))
            continue;
        for (const CNode* a = &mesh; a != nullptr; a = a->m_parent)
            if (a == shadow->m_root)
                return shadow.get();
    }
    return nullptr;
}

// Null, an unknown object or one that is not a light clears the light, which stops the shadow from
// casting.
void CShadow::SetLight(IEngineObject* light)
{
    CNode* n = m_owner.Held(light);
    m_light = n != nullptr && n->IsOfType(OBJ_LIGHT) ? n : nullptr;
}

// A null plane becomes all zeros; its normal then has no length, and Casting refuses it.
void CShadow::SetPlane(const float* plane)
{
    for (int i = 0; i < 4; ++i)
        m_plane[i] = plane ? plane[i] : 0.0f;
}

void CShadow::Release()
{
    // Destroys this object, so nothing may touch a member after the call.
    m_owner.DropShadow(this);
}

// The light's world translation, ancestors included, is scaled to length 1: (0, 3, 4) has length 5
// and gives (0, 0.6, 0.8). The plane is passed on as set, without scaling. Both outputs are
// written only when the result is true.
bool CShadow::Casting(float* towardLight, float* plane) const
{
    if (m_root == nullptr || m_light == nullptr)
        return false;
    const float* m = m_light->WorldMatrix();
    const float length = std::sqrt(m[12] * m[12] + m[13] * m[13] + m[14] * m[14]);
    const float normal = std::sqrt(m_plane[0] * m_plane[0] + m_plane[1] * m_plane[1] + m_plane[2] * m_plane[2]);
    if (!(length > 0.0f) || !std::isfinite(length) || !(normal > 0.0f) || !std::isfinite(normal) ||
        !std::isfinite(m_plane[3]))
        return false;
    for (int i = 0; i < 3; ++i)
        towardLight[i] = m[12 + i] / length;
    std::copy(m_plane, m_plane + 4, plane);
    return true;
}

void CObjectFactory::DestroyNode(ITransformationNode* node)
{
    auto* n = static_cast<CNode*>(node);
    if (!m_nodes.count(n) || n == m_root)
        return;
    Detach(n);
    DestroyTree(n);
}

void CObjectFactory::ResetWorld()
{
    // Walks a copy of the list, because Detach erases from the root's own list.
    for (CNode* child : std::vector<CNode*>(m_root->m_children)) {
        Detach(child);
        DestroyTree(child);
    }
}

// Only direct children of the root count as scenes. On failure it throws and the earlier selection
// stays; a null name is treated as an empty one.
void CObjectFactory::SelectScene(const char* name)
{
    const std::string wanted = name != nullptr ? name : "";
    for (CNode* child : m_root->m_children)
        if (child->IsOfType(OBJ_TRANSFORMATION) && wanted == child->Name()) {
            m_selected = child;
            return;
        }
    auto* e = new CGenericException(ERR_NOT_FOUND, "SelectScene", __LINE__);
    e->Append("Scene: " + wanted);
    throw static_cast<IBaseException*>(e);
}

const char* CObjectFactory::SelectedScene() const
{
    return m_selected != nullptr ? m_selected->Name() : "";
}

// Moves the node with its subtree to the end of the new parent's children. The local matrix is
// unchanged, so the world position follows the new parent.
void CObjectFactory::Attach(ITransformationNode* node, ITransformationNode* parent)
{
    auto* n = static_cast<CNode*>(node);
    auto* p = static_cast<CNode*>(parent ? parent : m_root);
    if (!m_nodes.count(n) || !m_nodes.count(p) || n == m_root)
        return;
    for (CNode* a = p; a; a = a->m_parent)
        if (a == n)
            return;  // no cycles
    Detach(n);
    n->m_parent = p;
    p->m_children.push_back(n);
}

void CObjectFactory::AdvanceTracks(ITransformationNode* below, std::uint32_t ms)
{
    auto* start = static_cast<CNode*>(below ? below : m_root);
    if (!m_nodes.count(start))
        return;
    // The order of visits does not matter: Advance changes only its own node, and world matrices
    // are worked out on demand. The start node is advanced too.
    std::vector<CNode*> stack{start};
    while (!stack.empty()) {
        CNode* n = stack.back();
        stack.pop_back();
        n->Advance(ms);
        for (CNode* child : n->m_children)
            stack.push_back(child);
    }
}

ITransformationNode* CObjectFactory::Clone(ITransformationNode* node, ITransformationNode* parent, const char* name)
{
    auto* from = static_cast<CNode*>(node);
    auto* under = static_cast<CNode*>(parent ? parent : m_root);
    if (!m_nodes.count(from) || !m_nodes.count(under) || from == m_root)
        return nullptr;
    // A target inside the copied subtree is refused. The copy would otherwise become a child of a
    // node still to be walked, and the loop below would not end.
    for (CNode* a = under; a; a = a->m_parent)
        if (a == from)
            return nullptr;
    if (m_recorder)
        m_recorder->RecordCall(std::string("Clone ") + from->Name() + " " + under->Name() + " " + (name ? name : ""));
    // Copied breadth first, each copy attached to the copy of its parent.
    std::vector<std::pair<CNode*, CNode*>> work{{from, under}};
    CNode* top = nullptr;
    for (std::size_t i = 0; i < work.size(); ++i) {
        // Taken by value, because emplace_back below may move the elements of work.
        const auto [original, into] = work[i];
        // Only the top copy takes the new name; those below keep the names of their originals.
        CNode* copy = Own(original->Type(), i == 0 && name ? std::string(name) : std::string(original->Name()));
        copy->m_box = original->m_box;
        copy->m_camera = original->m_camera;
        copy->m_keys = original->m_keys;
        copy->m_loop = original->m_loop;
        copy->m_trackTime = original->m_trackTime;
        copy->SetVisible(original->IsVisible());
        copy->SetLocalMatrix(original->LocalMatrix());
        copy->m_parent = into;
        into->m_children.push_back(copy);
        if (i == 0)
            top = copy;
        for (CNode* child : original->m_children)
            work.emplace_back(child, copy);
    }
    return top;
}

}  // namespace NVantorra::NEngine
