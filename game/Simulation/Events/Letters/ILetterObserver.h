// What the letters ask of the interface when one is filed: whether a newly filed ordinary letter
// or chronicle entry rings the bell. The interface side registers its observer once; without one
// no letter rings.
#pragma once

class ILetterObserver {
public:
    virtual ~ILetterObserver() = default;
    virtual bool RingsForNewLetter() const = 0;

    // The one observer of the program run; null removes it.
    static void Register(const ILetterObserver* observer);
    static const ILetterObserver* Registered();
};
