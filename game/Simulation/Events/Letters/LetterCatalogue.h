// The letter and chronicle catalogue (LetterCatalogue.cpp lists every class in id order).
#pragma once

class CLetterHandler;

// Registers every letter and chronicle class with the handler; the handler does so when it is
// made.
void RegisterLetterCatalogue(CLetterHandler& handler);
