// What the letters ask of the interface when one is filed: whether a newly filed ordinary letter
// or chronicle entry rings the bell, and the bell's sound. The interface side registers its
// observer once; without one no letter rings.
#pragma once

class ILetterObserver {
public:
    virtual ~ILetterObserver() = default;
    virtual bool RingsForNewLetter() const = 0;
    // Plays the bell: the sound of the row of the sound table.
    virtual void RingBell(int soundRow) const = 0;

    // The one observer of the program run; null removes it.
    static void Register(const ILetterObserver* observer);
    static const ILetterObserver* Registered();
};
