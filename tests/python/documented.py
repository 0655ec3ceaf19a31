"""The Python examples of a Markdown document: each ```python block, and the ```text block
that follows it, where there is one, showing what it prints."""

import re
from typing import NamedTuple


class Example(NamedTuple):
    line: int  # where the code starts in the document
    code: str
    output: str | None  # what the document shows it prints, if anything


BLOCK = re.compile(r"^```(python|text)\n(.*?)^```\n(\n*)", re.M | re.S)


def python_examples(markdown: str) -> list[Example]:
    """The document's Python examples in order, each with the output shown right after it."""
    examples: list[Example] = []
    blocks = list(BLOCK.finditer(markdown))
    for k, block in enumerate(blocks):
        if block.group(1) != "python":
            continue
        following = blocks[k + 1] if k + 1 < len(blocks) else None
        shown = None
        if following is not None and following.group(1) == "text" \
                and following.start() == block.end():
            shown = following.group(2)
        line = markdown.count("\n", 0, block.start(2)) + 1
        examples.append(Example(line, block.group(2), shown))
    return examples
