// The small markdown of the legal documents: a title, headings of two levels,
// paragraphs and bulleted lists one level deep, and **strong** inline text.

export interface ListItem {
  text: string;
  children: string[];
}

export type LegalBlock =
  | { kind: 'title'; text: string }
  | { kind: 'heading'; level: 2 | 3; text: string }
  | { kind: 'paragraph'; text: string }
  | { kind: 'list'; items: ListItem[] };

export function parseLegalMarkdown(source: string): LegalBlock[] {
  const blocks: LegalBlock[] = [];
  let paragraph: string[] | null = null;
  let list: ListItem[] | null = null;
  const endParagraph = () => {
    if (paragraph) blocks.push({ kind: 'paragraph', text: paragraph.join(' ') });
    paragraph = null;
  };
  const endList = () => {
    if (list) blocks.push({ kind: 'list', items: list });
    list = null;
  };
  for (const rawLine of source.replace(/\r\n?/g, '\n').split('\n')) {
    const line = rawLine.replace(/\s+$/, '');
    if (line === '') {
      endParagraph();
      endList();
      continue;
    }
    const child = /^ {2,}- (.+)$/.exec(line);
    if (child && list && list.length > 0) {
      list[list.length - 1].children.push(child[1]);
      continue;
    }
    const item = /^\s*- (.+)$/.exec(line);
    if (item) {
      endParagraph();
      (list ??= []).push({ text: item[1], children: [] });
      continue;
    }
    const heading = /^(#{1,3}) (.+)$/.exec(line);
    if (heading) {
      endParagraph();
      endList();
      const level = heading[1].length;
      blocks.push(level === 1 ? { kind: 'title', text: heading[2] } : { kind: 'heading', level: level as 2 | 3, text: heading[2] });
      continue;
    }
    endList();
    (paragraph ??= []).push(line.trim());
  }
  endParagraph();
  endList();
  return blocks;
}

export type InlinePart = { strong: boolean; text: string };

/** Text split at pairs of "**"; an unpaired "**" stays as text. */
export function parseInline(text: string): InlinePart[] {
  const parts: InlinePart[] = [];
  let rest = text;
  for (;;) {
    const open = rest.indexOf('**');
    const close = open < 0 ? -1 : rest.indexOf('**', open + 2);
    if (open < 0 || close < 0) break;
    if (open > 0) parts.push({ strong: false, text: rest.slice(0, open) });
    parts.push({ strong: true, text: rest.slice(open + 2, close) });
    rest = rest.slice(close + 2);
  }
  if (rest) parts.push({ strong: false, text: rest });
  return parts;
}
