// The player's key bindings as the options keep them: the shortcut ids' keys of the program's
// hot-key table. The hot-key table connects its side at start; while the program has no table
// (before the start menu makes it, after it is gone) there are no bindings to read or set.
#pragma once

class IKeyBindings {
public:
    // Whether a table holds the bindings now.
    virtual bool HasTable() const = 0;
    // The key bound to the shortcut id; 0 for none or an id without entry.
    virtual int KeyValue(int id) const = 0;
    virtual void SetKeyValue(int id, int key) = 0;

protected:
    ~IKeyBindings() = default;
};

// The connected bindings, or ones that answer as if there were no table.
IKeyBindings& KeyBindings();
void ConnectKeyBindings(IKeyBindings* bindings);
