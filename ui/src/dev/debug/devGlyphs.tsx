// The small line icons the diagnostics draw before their words. Emoji were
// used here once; a desktop without an emoji font draws those as empty boxes.
import { Bell, Briefcase, ChartColumn, CircleCheck, Cloud, Coffee, Database, Folder, Loader, LockOpen, Play, RefreshCw, Search, Timer, Trash2, Users, type LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';

export const GLYPHS = {
  timer: Timer,
  bell: Bell,
  database: Database,
  cloud: Cloud,
  folder: Folder,
  refresh: RefreshCw,
  search: Search,
  chart: ChartColumn,
  trash: Trash2,
  play: Play,
  coffee: Coffee,
  briefcase: Briefcase,
  check: CircleCheck,
  loader: Loader,
  unlock: LockOpen,
  users: Users,
} satisfies Record<string, LucideIcon>;

export type GlyphName = keyof typeof GLYPHS;

export function Glyph({ name }: { name: GlyphName }) {
  const Shape = GLYPHS[name];
  return <Shape className="dev-glyph" size={14} strokeWidth={1.8} aria-hidden focusable="false" />;
}

/** An icon followed by its words; the words alone are what assistive technology reads. */
export function WithGlyph({ name, children }: { name: GlyphName; children: ReactNode }) {
  return (
    <>
      <Glyph name={name} /> {children}
    </>
  );
}
