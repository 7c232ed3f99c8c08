// The question queue's side of the world's questions: each is appended to the queue as asked.
#include "Simulation/IPlayerQuestions.h"
#include "services/CQuestionStore.h"

namespace {

class CQuestionStoreLink final : public IPlayerQuestions {
public:
    std::uint32_t Ask(std::uint8_t type, std::uint32_t handle, std::uint32_t p1, std::uint32_t p2) override
    {
        return GetQuestionStore().Add(type, handle, p1, p2);
    }
};

constinit CQuestionStoreLink g_link;
[[maybe_unused]] const bool g_connected = (ConnectPlayerQuestions(&g_link), true);

}  // namespace
