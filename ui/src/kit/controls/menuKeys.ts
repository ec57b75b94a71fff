// Where a key moves in a column of menu items (the popup's project picker, the widget's menu)
// or a row of choices (the popup's presets).

const STEPS = { column: ['ArrowDown', 'ArrowUp'], row: ['ArrowRight', 'ArrowLeft'] } as const;

/**
 * The item `key` moves to from `index` among `count` items laid `along` a column or a row
 * (−1: none focused), or null for another key. The arrows wrap; Home and End go to the ends.
 */
export function listKeyTarget(key: string, index: number, count: number, along: keyof typeof STEPS): number | null {
  if (count <= 0) return null;
  const [forward, back] = STEPS[along];
  switch (key) {
    case forward:
      return index < 0 ? 0 : (index + 1) % count;
    case back:
      return index < 0 ? count - 1 : (index - 1 + count) % count;
    case 'Home':
      return 0;
    case 'End':
      return count - 1;
    default:
      return null;
  }
}

/** The item `key` moves to in a column of menu items. */
export const menuKeyTarget = (key: string, index: number, count: number) => listKeyTarget(key, index, count, 'column');
