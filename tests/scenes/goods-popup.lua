-- The goods popup's window test: once the sea map stands, a mission of the scene's own asks its
-- popup with goods (three rows: good 3 forty times, good 7 five times, good 12 twelve times) and
-- ends when it is answered. The demo's harbour watch lends it its texts, which name the town it
-- watches.
-- scene: sea map
SceneGoodsPopup = Script_Register("SceneGoodsPopup", "scene", MTYPE_GLOBAL)

function SceneGoodsPopup.OnInit(self)
    return 1
end

function SceneGoodsPopup.OnCreate(self)
    self.WATCH = Global_GetFirstTown()
    Global_CreateGoodsPopup({3, 7, 12}, {40, 5, 12})
end

function SceneGoodsPopup.OnPopupText(self, unused)
    return "ID_DEMO_WATCH_HDR", {"ID_DEMO_WATCH_OFFER"}, {"IDTM_JA", "IDTM_NEIN"}
end

function SceneGoodsPopup.OnPopupClose(self, question, button)
    self.STATE = MSTATE_ENDED
end

function SceneGoodsPopup.OnDestroy(self)
end

Global_CreateMission("SceneGoodsPopup", Global_GetFirstTown())
