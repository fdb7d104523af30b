ardour {
    ["type"] = "dsp",
    name = "Vorlane Test Notes",
    category = "Utility",
    license = "MIT",
    author = "Vorlane tests",
    description = [[Plays a chord every half second, each note sent at a block start.]]
}

function dsp_ioconfig ()
    return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 }, }
end

local rate = 48000
local pos = 0

function dsp_init (r)
    rate = r
end

-- True when the block [pos, pos + n) passes a point `at` samples into a half-second period.
local function passes (n, at)
    local period = math.floor (rate / 2)
    local first = pos - (pos % period) + at
    return (first >= pos and first < pos + n) or (first + period < pos + n)
end

function dsp_run (_, _, n)
    local cnt = 1
    local function tx (a, b, c)
        midiout[cnt] = { time = 1, data = { a, b, c } }
        cnt = cnt + 1
    end
    local period = math.floor (rate / 2)
    if passes (n, 0) then
        tx (0x90, 60, 100)
        tx (0x90, 67, 90)
    end
    if passes (n, math.floor (period * 0.7)) then
        tx (0x80, 60, 0)
        tx (0x80, 67, 0)
    end
    pos = pos + n
end
