// The player's folders: savegames, trade routes, logos and screenshots below the documents
// folder, run-time files below the application-data folder, each created on demand.
#pragma once

#include <string>

class CUserFiles {
public:
    // Folder kinds of FilePath.
    enum : int { SAVE = 0, AUTOROUTE = 1, LOGOS = 2, LOGOS_SMALL = 3, RUN = 4, SCREENSHOTS = 5 };

    // Resolves and creates both base folders; throws NOrvane::CException when it cannot.
    CUserFiles();

    // The folder of a kind, ending with a separator and created when missing; "" for kinds
    // above 5. Throws NOrvane::CException when the folder cannot be created.
    std::string FilePath(int kind) const;

    // The folder of the kind SAVE below the documents folder, "Save/" unless a test run asks for
    // one of its own (TEST_SAVE_FOLDER), so that it never writes into the player's savegames.
    static constexpr const char* SAVE_FOLDER = "Save/";
    static constexpr const char* TEST_SAVE_FOLDER = "TestRun/";
    static void SetSaveFolder(const char* folder);

private:
    std::string m_appData;
    std::string m_userData;
};

// The one instance, created on first use; the module exit destroys it.
CUserFiles& GetUserFiles();
void DestroyUserFiles();
