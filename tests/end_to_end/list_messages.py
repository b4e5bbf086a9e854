"""Prints every message of a MIDI file as mido reads it, one line each: the track, the
absolute tick and the message without its delta time, such as
  0 0 program_change channel=0 program=41
"""
import sys

import mido


def main():
    for index, track in enumerate(mido.MidiFile(sys.argv[1]).tracks):
        tick = 0
        for message in track:
            tick += message.time
            fields = message.dict()
            words = [f"{k}={v}" for k, v in fields.items() if k not in ("type", "time")]
            print(index, tick, " ".join([message.type] + words))


if __name__ == "__main__":
    main()
