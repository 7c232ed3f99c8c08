/*
 * Maps a video number from 0 to 105 to a file path and a jingle, and drives an external player
 * through callbacks. A direct `Play` stops what is running and starts at once, while one flagged
 * as coming from the queue starts only if the player is idle and the view fits, and otherwise goes
 * back to waiting. `UpdateQueue` starts at most one entry per call, so it has to be called
 * repeatedly. `m_current` links the parts: it blocks a second start of the same video and tells
 * `EndJingle` which jingle to end, so it must still be set when that runs.
 */
#include "screens/townmenu/CInteriorVideos.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/ITownMenu.h"

#include "services/CGameOptions.h"
#include "services/CMusicManager.h"

#include "OrvaneLogging.h"

#include <cstdio>
#include <string>

// The ranges are tested in ascending order, and each `index <` test relies on the earlier ones
// having returned. Resizing a range shifts every offset subtracted after it, and also the limits
// 81 and 91 in `Jingle`.
std::string CInteriorVideos::Path(int index)
{
    if (index < 0 || index >= COUNT)
        return std::string();
    static const char* const kRooms[10] = {"Markt",      "kleine_werft",  "kirche",   "grosse_werft",
                                           "baumeister", "lagerhaus",     "Chronist", "Gluecksspieler",
                                           "Pastor",     "Festausrichter"};
    static const char* const kNations[4] = {"En", "Fr", "Ho", "Sp"};
    // Picked by position, not by the number in the name: 02 is absent, so index 93 is offset 2 and
    // gives `03_Spieler_feindlich`. The order must match `kEventJingles`.
    static const char* const kEvents[15] = {"00_Mission_erfuellt",
                                            "01_Mission_fehlgeschlagen",
                                            "03_Spieler_feindlich",
                                            "04_Spieler_nicht_feindlich",
                                            "05_Piratenversteck_entdeckt",
                                            "06_Beschlagnahme",
                                            "07_Piratenversteck_vernichtet",
                                            "08_Stadt_annektiert_SP",
                                            "09_Stadt_annektiert_EN",
                                            "10_Stadt_annektiert_FR",
                                            "11_Stadt_annektiert_HO",
                                            "12_Neue_Konzession",
                                            "13_Spielerstadt",
                                            "14_Heirat",
                                            "15_Fest"};
    const std::string rooms = "videos/innenraeume/";
    char name[64];
    if (index < 10)
        return rooms + kRooms[index] + ".wmv";
    // `first` is the start of a block of four, one per nation: index 16 with first 14 gives offset
    // 2, `Gouv_General_Ho.wmv`. The range test before each call keeps the offset below 4.
    const auto role = [&](const char* stem, int first) { return rooms + stem + kNations[index - first] + ".wmv"; };
    if (index < 14)
        return role("Gouverneur_", 10);
    if (index < 18)
        return role("Gouv_General_", 14);
    if (index < 22)
        return role("Gouv_Schatz_", 18);
    if (index < 27) {
        std::snprintf(name, sizeof name, "Haendler%02d.wmv", index - 22);
        return rooms + name;
    }
    if (index < 32) {
        std::snprintf(name, sizeof name, "Haendler%02d_M.wmv", index - 27);
        return rooms + name;
    }
    if (index < 35) {
        std::snprintf(name, sizeof name, "Kapitaen%02d.wmv", index - 32);
        return rooms + name;
    }
    if (index < 40) {
        std::snprintf(name, sizeof name, "Pirat%02d.wmv", index - 35);
        return rooms + name;
    }
    if (index < 44)
        return role("Vize_", 40);
    if (index < 48)
        return role("Vizekoenig_General_", 44);
    if (index < 52)
        return role("Vizekoenig_Schatz_", 48);
    if (index < 56)
        return role("Stadtverw_General_", 52);
    if (index < 60)
        return role("Stadtverw_Schatz_", 56);
    if (index == 60)
        return rooms + "Stadtverwaltung_leer.wmv";
    if (index == 61 || index == 62)
        return rooms + "Gouverneur_leer.wmv";
    if (index == 63)
        return rooms + "Baumeister_leer.wmv";
    // Two files per nation: index 69 is offset 5, so 5 / 2 = 2 picks `Ho` and 5 % 2 + 1 = 2 the
    // number, giving `Tochter_Ho02.wmv`.
    if (index < 72) {
        std::snprintf(name, sizeof name, "Tochter_%s%02d.wmv", kNations[(index - 64) / 2], (index - 64) % 2 + 1);
        return rooms + name;
    }
    if (index == 72)
        return rooms + "Kneipe_leer.wmv";
    if (index < 81) {
        std::snprintf(name, sizeof name, "Gemahlin_%s%02d.wmv", kNations[(index - 73) / 2], (index - 73) % 2 + 1);
        return rooms + name;
    }
    if (index < 91) {
        // The format holds its own folder, so `rooms` is not put in front here.
        std::snprintf(name, sizeof name, "videos/aufstieg/Aufstieg_%02d.wmv", index - 81);
        return name;
    }
    return std::string("videos/") + kEvents[index - 91] + ".wmv";
}

// Indexes 81 to 90 share jingle 1; later ones read the table, so 104 takes entry 13, jingle 4.
int CInteriorVideos::Jingle(int index)
{
    static const int kEventJingles[15] = {1, 3, 3, 1, 1, 3, 2, 2, 2, 2, 2, 1, 1, 4, 1};
    if (index < 0 || index >= COUNT || index < 81)
        return -1;
    if (index < 91)
        return 1;
    return kEventJingles[index - 91];
}

void CInteriorVideos::Play(int index, std::uint16_t flags)
{
    // A set `enabled` callback replaces the game option entirely.
    const bool on = enabled ? enabled() : g_GameOptions.block.videos != 0;
    if (!on || index == m_current || index < 0 || index >= COUNT)
        return;
    const bool fromQueue = (flags & ITownMenu::VIDEO_FROM_QUEUE) != 0;
    CMusicManager* music = GetMusicManager();
    if (!fromQueue) {
        if (stop)
            stop();
        if (music) {
            music->StopChannel(5, -1, false);
            music->StopChannel(7, -1, false);
        }
    } else {
        const CGameScreen* screen = GetGameScreen();
        const int mode = screen ? screen->GetViewMode() : 0;
        // The queue flag is not stored with the entry; `UpdateQueue` passes it again when it
        // retries.
        if ((active && active()) || (mode != CGameScreen::SEA_MAP && mode != CGameScreen::TOWN)) {
            Queue(index);
            return;
        }
    }
    m_current = index;
    m_flags = flags;
    const std::string path = Path(index);
    if (play)
        play(path, flags);
    NOrvane::Log().Write(4, ("GameMenu: video " + std::to_string(index) + " " + path + "\n").c_str());
    const int jingle = Jingle(index);
    if (jingle != -1 && music)
        music->PlayEvent(jingle < 7 ? 5 : 7, jingle, -1, false);
}

void CInteriorVideos::Queue(int index)
{
    if (index == m_current)
        return;
    // A linear search keeps each index in the queue once, at its first position.
    for (int queued : m_queue)
        if (queued == index)
            return;
    m_queue.push_back(index);
}

void CInteriorVideos::UpdateQueue()
{
    if (m_queue.empty() || (active && active()))
        return;
    const CGameScreen* screen = GetGameScreen();
    const int mode = screen ? screen->GetViewMode() : 0;
    if (mode != CGameScreen::SEA_MAP && mode != CGameScreen::TOWN)
        return;
    // Taken out before `Play`, because `Play` may queue the index again and `Queue` would drop it
    // as a duplicate if it were still there. An entry refused because videos are switched off is
    // gone.
    const int head = m_queue.front();
    m_queue.pop_front();
    Play(head, ITownMenu::VIDEO_FROM_QUEUE);
}

void CInteriorVideos::EndJingle() const
{
    // The video's jingle ends (a short one fading) and the music paused for the video comes back.
    const int jingle = Jingle(m_current);
    CMusicManager* music = GetMusicManager();
    if (jingle == -1 || music == nullptr)
        return;
    // The same limit of 7 selects the channel in `Play`; both must agree, or the wrong channel is
    // stopped.
    if (jingle < 7)
        music->StopChannel(5, -1, true);
    else
        music->StopChannel(7, -1, false);
    music->FadeAll(false);
}

void CInteriorVideos::OnEnded()
{
    // With this flag `m_current` stays set as well, so the same index is not started again until
    // something resets or replaces it.
    if ((m_flags & ITownMenu::VIDEO_KEEPS_MUSIC) != 0)
        return;
    EndJingle();
    m_current = -1;
}

void CInteriorVideos::Stop()
{
    // An idle player needs no stopping, so just the index is cleared and the music is left alone.
    // Without an `active` callback the full stop below runs.
    if (active && !active()) {
        m_current = -1;
        return;
    }
    EndJingle();
    if (stop)
        stop();
    m_current = -1;
}

void CInteriorVideos::Forget()
{
    m_queue.clear();
    m_current = -1;
}
