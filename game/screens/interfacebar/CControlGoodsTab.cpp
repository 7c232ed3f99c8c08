/*
 * Keeps one row of controls per good and switches it between a coloured and a greyed icon. Create
 * must find every control before Update may run over the rows, since Update uses them without null
 * tests.
 */
#include "screens/interfacebar/CControlGoodsTab.h"

#include "Frontend2D/TextFormat.h"
#include "Simulation/Convoys/CKonvoi.h"

#include "Drawables/CTextBox.h"
#include "Src/CDrawable.h"

void CControlGoodsTab::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    for (int i = 0; i < GOODS; ++i) {
        SRow& row = m_rows[static_cast<std::size_t>(i)];
        row.amount =
            dynamic_cast<NVelLib::CTextBox*>(RequireDrawable(FormatIndexedName("INW_GoodTxt_%02d", i, 0), "CTextBox"));
        row.amount->Text(u"");
        row.icon = FindDrawable(FormatIndexedName("INW_Good_%02d", i, 0));
        row.disabledIcon = FindDrawable(FormatIndexedName("INW_Good_%02d_dis", i, 0));
        // The plain lookup returned null, so the strict one is called for its error, which names
        // the control; the lines below rely on both icons being there.
        if (row.icon == nullptr)
            RequireDrawable(FormatIndexedName("INW_Good_%02d", i, 0), "CStatic");
        if (row.disabledIcon == nullptr)
            RequireDrawable(FormatIndexedName("INW_Good_%02d_dis", i, 0), "CStatic");
        row.icon->Show(true);
        row.icon->SetTTip("", FormatGoodName(static_cast<std::uint8_t>(i)));
        row.disabledIcon->Show(false);
    }
}

void CControlGoodsTab::Update()
{
    if (GetRoot() == nullptr || !GetRoot()->IsVisible())
        return;
    const CKonvoi* c = convoy.Resolve();
    if (c == nullptr)
        return;
    for (int i = 0; i < GOODS; ++i) {
        SRow& row = m_rows[static_cast<std::size_t>(i)];
        const std::int16_t a = c->Goods[i];
        row.icon->Show(a > 0);
        row.disabledIcon->Show(a == 0);
        const std::u16string text = a > 0 ? FormatNumber(a, false) : std::u16string();
        // The text is written only when it differs, so unchanged amounts cost no rewrite.
        if (row.amount->Text() != text)
            row.amount->Text(text);
    }
}
