"""Reads a MIDI file back with mido and prints every event, for exact comparisons.

One line per track ("track 0"), then one line per message with its absolute tick, its type
and its fields in mido's names, texts decoded as UTF-8:
  960 note_on channel=0 note=60 velocity=72
  0 time_signature numerator=6 denominator=8 clocks_per_click=12 notated_32nd_notes_per_beat=8
"""
import sys

import mido


def main():
    midi = mido.MidiFile(sys.argv[1], charset="utf-8")
    for index, track in enumerate(midi.tracks):
        print(f"track {index}")
        tick = 0
        for message in track:
            tick += message.time
            fields = message.dict()
            del fields["time"]
            kind = fields.pop("type")
            words = " ".join(f"{name}={value}" for name, value in fields.items())
            print(f"{tick} {kind} {words}".rstrip())


if __name__ == "__main__":
    main()
