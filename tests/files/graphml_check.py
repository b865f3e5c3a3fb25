"""Reads exported GraphML files back with networkx, as another tool does:
    python3 graphml_check.py FILE...
Prints what was read, one fact a line: "FILE_INDEX<TAB>OBJECT<TAB>FACT<TAB>VALUE", OBJECT a
node's id or an edge's id, FACT "attr:NAME" for each attribute (NAME as the hexadecimal bytes
of its UTF-8), "source" and "target" for edges; VALUE the hexadecimal UTF-8 of the value's
type letter (s text, f real, i integer, b truth value), a colon and the value. "error" facts
report a file networkx could not read; "done" ends the run."""
import sys

import networkx


def hexed(text):
    return str(text).encode("utf-8").hex()


def typed(value):
    letter = {str: "s", float: "f", int: "i", bool: "b"}.get(type(value), "?")
    return hexed(letter + ":" + str(value))


def main(paths):
    for index, path in enumerate(paths):
        try:
            graph = networkx.read_graphml(path)
        except Exception as error:  # any reader failure is what the test wants to see
            print(f"{index}\tdoc\terror\t{hexed(error)}")
            continue
        print(f"{index}\tdoc\tdirected\t{typed(graph.is_directed())}")
        print(f"{index}\tdoc\tnodes\t{typed(graph.number_of_nodes())}")
        print(f"{index}\tdoc\tedges\t{typed(graph.number_of_edges())}")
        for node, data in graph.nodes(data=True):
            for name, value in data.items():
                print(f"{index}\t{node}\tattr:{hexed(name)}\t{typed(value)}")
        for source, target, data in graph.edges(data=True):
            edge = data.get("id", f"{source}->{target}")
            print(f"{index}\t{edge}\tsource\t{typed(source)}")
            print(f"{index}\t{edge}\ttarget\t{typed(target)}")
            for name, value in data.items():
                print(f"{index}\t{edge}\tattr:{hexed(name)}\t{typed(value)}")
    print("done")


if __name__ == "__main__":
    main(sys.argv[1:])
