// What a question's popup shows: header and text (text keys and the values put into them),
// the buttons in their order with the answer each gives, the music event it starts, and which
// of the town menu's windows shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SPopup {
    enum EKind : std::uint8_t {
        MESSAGE_BOX = 0,  // the standard popup of the town menu
        ENCOUNTER = 1,  // battle-encounter dialog
        TRANSFER = 2,  // ship, cargo and goods transfer window
        TROOPS = 3,  // town-battle troops dialog
        BATTLE_END = 4,  // battle-end dialog
        ARTEFACT = 5,  // artefact display
        GOODS_TRANSFER = 6,  // goods transfer between convoy and town
        NONE = 7,  // nothing is shown (the question only counts as open)
    };
    struct SGoods {
        std::uint8_t goods = 0;
        std::uint16_t amount = 0;
        bool operator==(const SGoods&) const = default;
    };
    struct SButton {
        std::string text;
        int answer = 0;  // 0 first (OnJa), 1 second (OnNein), 2 third (OnThird)
    };

    std::uint8_t type = 0;
    EKind kind = MESSAGE_BOX;
    // A text key, or a value (below) when the header is a name.
    std::string header;
    std::string text;
    // Text keys appended to the text, in order (a second paragraph, a digit key).
    std::vector<std::string> more;
    // The values put into the texts, in order: "gold N", "town N" (a town handle), "island N",
    // "captain N" (handles), "buccaneer N" (a name of the buccaneers' pool), "nation N", "year N",
    // "artefact N", a plain number, or a text key; the battle-end and transfer dialogs list their
    // figures ("convoy N", "battle ships N", "goods G amount N").
    std::vector<std::string> values;
    int layout = 4;
    std::vector<SButton> buttons;
    // The music event (group, key); group -1 for none.
    int musicGroup = -1;
    int musicKey = -1;
    // Played after the popup opens (the welcome voice).
    std::string voice;
    // The window could not be opened (a convoy, town or snapshot is gone): the question gets its
    // first answer as soon as it is shown.
    bool answerAtOnce = false;
    // The goods panel of a mission popup with goods; the goods rows of the battle-end dialog
    // (largest amount first).
    std::vector<SGoods> goods;
    // The encounter dialog's kind (1 at sea, 2 town, 3 hideout, 4 caught) and what it compares:
    // the other convoy, town or island, the player's convoy, and whether the player attacks.
    std::int32_t encounterKind = 0;
    std::uint32_t parties[3] = {0, 0, 0};
    // The battle-end dialog's figures: battle ships, other ships, cannons, sailors; and its
    // caption key (empty for none).
    std::int32_t figures[4] = {0, 0, 0, 0};
    std::string caption;
    // A mission's popup shows the texts its script gave as they stand; header, text and the
    // buttons' texts above are their narrow forms, for the record.
    bool literal = false;
    std::u16string literalHeader;
    std::u16string literalText;
    std::vector<std::u16string> literalButtons;
};

// What a popup shows on screen: its header, its text (markup) and its buttons' texts, in the
// order of SPopup::buttons.
struct SPopupTexts {
    std::u16string header;
    std::u16string text;
    std::vector<std::u16string> buttons;
};
