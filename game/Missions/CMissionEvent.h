// A mission event: one event bit and its arguments, and the work of calling the matching
// callback (a function of the mission's type table named On...) of the mission on call, with the
// instance table as self followed by the arguments. A class looks its callback up either tested
// (a missing one answers false, so the delivery fails) or required (a missing one is the script
// error of GetTableVar). Classes that ask the mission for content keep the results for their
// producer.
#pragma once

#include <lua.hpp>

#include <cstdint>

class CMission;

class CMissionEvent {
public:
    explicit CMissionEvent(std::uint32_t bit) : m_bit(bit) {}
    virtual ~CMissionEvent() = default;
    std::uint32_t GetBit() const { return m_bit; }

    // Runs the callback for the mission on call; false when a tested callback is missing.
    virtual bool Work() const;

protected:
    virtual const char* Callback() const = 0;
    virtual bool Required() const { return false; }
    // The answer when a tested callback is missing.
    virtual bool MissingAnswer() const { return false; }
    // Pushes the arguments after self; answers how many.
    virtual int PushArguments(lua_State* /*L*/) const { return 0; }
    virtual int ResultCount() const { return 0; }
    // Takes the results (the first at first, the last on top).
    virtual void TakeResults(lua_State* /*L*/, int /*first*/, CMission& /*mission*/) const {}

    static void PushNumber(lua_State* L, std::uint32_t value) { lua_pushinteger(L, std::int32_t(value)); }

private:
    std::uint32_t m_bit;
};

// The shared form of the classes that differ only in their bit, callback and lookup.
template <std::uint32_t BIT_, bool REQUIRED>
class TMissionEvent : public CMissionEvent {
public:
    static constexpr std::uint32_t BIT = BIT_;
    TMissionEvent() : CMissionEvent(BIT_) {}

protected:
    bool Required() const override { return REQUIRED; }
};
