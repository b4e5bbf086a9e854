"""Reads a MIDI file back with mido and prints what the end-to-end tests compare.

One line for the file, then one line per track:
  type=1 ticks=960 tracks=1
  track 0: channels=0 on=3 off=3 tempo=500000 end=2834
"on" counts note-on messages with a velocity above 0, "off" note-off messages; "end" is the
tick of the end-of-track message; "channels" lists every channel used, comma-separated.
"""
import sys

import mido


def main():
    midi = mido.MidiFile(sys.argv[1])
    print(f"type={midi.type} ticks={midi.ticks_per_beat} tracks={len(midi.tracks)}")
    for index, track in enumerate(midi.tracks):
        channels = set()
        on = off = 0
        tempos = []
        tick = 0
        end = None
        for message in track:
            tick += message.time
            if hasattr(message, "channel"):
                channels.add(message.channel)
            if message.type == "note_on" and message.velocity > 0:
                on += 1
            elif message.type == "note_off" or message.type == "note_on":
                off += 1
            elif message.type == "set_tempo":
                tempos.append(str(message.tempo))
            elif message.type == "end_of_track":
                end = tick
        used = ",".join(str(c) for c in sorted(channels)) or "-"
        print(f"track {index}: channels={used} on={on} off={off} "
              f"tempo={','.join(tempos) or '-'} end={end}")


if __name__ == "__main__":
    main()
