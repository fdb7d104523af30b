-- Run by ardour7-lua, twice. VORLANE_STEP "make": a MIDI track with Vorlane behind a note
-- generator, a short export, then a changed parameter saved. VORLANE_STEP "reopen": the session
-- loaded again and the parameter read back. Prints what the test checks; a failed step raises
-- an error. Each run ends with os.exit: Ardour's own teardown of a session that exported (and
-- of a reopened one) crashes or hangs now and then, in its own code.
local dir = os.getenv ("VORLANE_SESSION_DIR")
local export_dir = os.getenv ("VORLANE_EXPORT_DIR")
local step = os.getenv ("VORLANE_STEP")
local wav_preset = "75969a1c-3133-4694-864b-a1fa50e43348" -- "WAV @ session-rate"

-- Parameter indices include hidden parameters: find the one by its label.
local function parameter_index (plugin, label)
    for p = 0, plugin:parameter_count () - 1 do
        if plugin:parameter_label (p) == label then return p end
    end
    error ("no parameter " .. label)
end

AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:start (false)

if step == "make" then
    local s = create_session (dir, "vorlane", 48000)
    assert (s, "no session")
    ARDOUR.LuaAPI.list_plugins () -- loads the scan cache
    local info = ARDOUR.LuaAPI.new_plugin_info ("Vorlane", ARDOUR.PluginType.VST3)
    assert (not info:isnil (), "Vorlane is not in the plug-in list")
    local tracks = s:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
        ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2), true, info, nil, nil, 1, "Synth",
        ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
    local track = tracks:front ()
    local notes = ARDOUR.LuaAPI.new_plugin (s, "Vorlane Test Notes", ARDOUR.PluginType.Lua, "")
    assert (not notes:isnil (), "no note generator")
    assert (track:add_processor_by_index (notes, 0, nil, true) == 0, "note generator not added")
    local synth_proc = track:nth_plugin (1)
    local synth = synth_proc:to_insert ():plugin (0)
    print ("plugin " .. synth:name ())
    local width = parameter_index (synth, "Stereo Width")

    local export = s:simple_export ()
    export:set_folder (export_dir)
    export:set_name ("render")
    export:set_range (0, 96000)
    assert (export:set_preset (wav_preset), "no WAV preset")
    assert (export:run_export (), "export failed")
    print ("exported")

    assert (ARDOUR.LuaAPI.set_processor_param (synth_proc, width, 0.625), "parameter not set")
    s:save_state ("", false, false, false, false, false)
    print ("saved")
else
    local s = load_session (dir, "vorlane")
    assert (s, "session not reopened")
    for t in s:get_tracks ():iter () do
        local proc = t:nth_plugin (1)
        if not proc:isnil () then
            local width = parameter_index (proc:to_insert ():plugin (0), "Stereo Width")
            print (string.format ("kept %s %.4f", proc:display_name (),
                ARDOUR.LuaAPI.get_processor_param (proc, width, true)))
        end
    end
end
io.stdout:flush ()
-- Ardour can crash in its own teardown while its process thread still runs: stop that first.
AudioEngine:stop (false)
os.exit (0)
