"""Checks tonarc-events' JSON against its schema and against the MIDI file it describes.

usage: check_source_map.py SCHEMA JSON MIDI

Every note-on of the file must have exactly one entry in the JSON (same track, tick, channel
and key), and that entry's source position must lie inside the range of the phrase it names.
The tracks must hold as many events as the file's. Prints "ok" or the faults found.
"""
import collections
import json
import sys

import jsonschema
import mido


def inside(position, phrase):
    where = (position["line"], position["column"])
    begin = (phrase["begin"]["line"], phrase["begin"]["column"])
    end = (phrase["end"]["line"], phrase["end"]["column"])
    return begin <= where < end


def main():
    schema_path, json_path, midi_path = sys.argv[1:4]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    with open(json_path, encoding="utf-8") as f:
        document = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    jsonschema.validate(document, schema)

    phrases = {p["name"]: p for p in document["phrases"]}
    midi = mido.MidiFile(midi_path)
    faults = []
    if len(midi.tracks) != len(document["tracks"]):
        faults.append("track count %d, file %d" % (len(document["tracks"]), len(midi.tracks)))
    for number, (track, listed) in enumerate(zip(midi.tracks, document["tracks"])):
        events = listed["events"]
        if len(track) != len(events):
            faults.append("track %d: %d events, file %d" % (number, len(events), len(track)))
        entries = collections.defaultdict(list)
        for e in events:
            if e["type"] == "note-on":
                entries[(e["tick"], e["channel"], e["key"])].append(e)
        tick = 0
        notes = collections.Counter()
        for message in track:
            tick += message.time
            if message.type == "note_on" and message.velocity > 0:
                notes[(tick, message.channel, message.note)] += 1
        for key, count in notes.items():
            found = entries.get(key, [])
            if len(found) != count:
                faults.append("track %d: note-on %s listed %d times, %d in the file"
                              % (number, key, len(found), count))
            for e in found:
                phrase = phrases.get(e["phrase"])
                if e["source"] is None or phrase is None or not inside(e["source"], phrase):
                    faults.append("track %d: note-on %s at %s is not inside phrase %s"
                                  % (number, key, e["source"], e["phrase"]))
        extra = set(entries) - set(notes)
        if extra:
            faults.append("track %d: note-ons not in the file: %s" % (number, sorted(extra)))
    print("\n".join(faults) if faults else "ok")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
