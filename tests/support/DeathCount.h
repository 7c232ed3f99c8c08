// An object of type T that counts its deaths, for tests that delete objects from inside their
// own callbacks: the count shows the object went exactly once, without a sanitizer.
#pragma once

namespace NTestSupport {

template <class T>
struct CDeathCounted : T {
    explicit CDeathCounted(int& deaths) : m_deaths(deaths) {}
    ~CDeathCounted() { ++m_deaths; }
    CDeathCounted(const CDeathCounted&) = delete;
    CDeathCounted& operator=(const CDeathCounted&) = delete;
    int& m_deaths;
};

}  // namespace NTestSupport
