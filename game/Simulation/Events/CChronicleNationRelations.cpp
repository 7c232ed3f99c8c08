/*
 * Files a chronicle letter about two nations, provided the letter handler knows the type.
 */
#include "Simulation/Events/CChronicleNationRelations.h"

#include "Simulation/Events/CLetterHandler.h"

void FileNationRelationsChronicle(std::uint8_t a, std::uint8_t b)
{
    CLetterHandler& letters = GetLetterHandler();
    if (!letters.IsRegistered(CHRONICLE_NATION_RELATIONS))
        return;
    // The type is already set by the struct's default.
    SNationRelationsCreateData data;
    data.nationA = a;
    data.nationB = b;
    letters.CreateLetter(&data);
}
