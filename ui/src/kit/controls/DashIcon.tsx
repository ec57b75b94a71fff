// Icons of the dashboard by name: the shared set plus the ones only the
// dashboard draws (kept here so the tracker window's bundle stays small).
import { Activity, ArrowLeftRight, Award, CircleStop, FileText, Flame, Folder, Gauge, Layers, MessageSquareText, Play, StickyNote, Target, UserRound } from 'lucide-react';
import type { ComponentType, SVGProps } from 'react';
import { Icon, type IconProps } from '../components/icons';

type Shape = ComponentType<SVGProps<SVGSVGElement>>;

const EXTRA: Record<string, Shape> = {
  activity: Activity,
  'arrow-left-right': ArrowLeftRight,
  award: Award,
  'circle-stop': CircleStop,
  'file-text': FileText,
  flame: Flame,
  folder: Folder,
  gauge: Gauge,
  layers: Layers,
  'message-square-text': MessageSquareText,
  play: Play,
  'sticky-note': StickyNote,
  target: Target,
  'user-round': UserRound,
};

/** The widget's icon in lists of pages. */
export const WIDGET_ICON = 'flame';

export function DashIcon({ name, size = 18, strokeWidth = 1.8, ...rest }: IconProps) {
  const Extra = EXTRA[name];
  if (!Extra) return <Icon name={name} size={size} strokeWidth={strokeWidth} {...rest} />;
  return <Extra width={size} height={size} fill="none" stroke="currentColor" strokeWidth={strokeWidth} strokeLinecap="round" strokeLinejoin="round" aria-hidden focusable="false" {...rest} />;
}
