// Line icons by name (an open line-icon set), with the interface's aliases.
import type { ComponentType, SVGProps } from 'react';
import {
  ArrowLeft, ArrowRight, ArrowUpRight, Bell, Calendar, ChartNoAxesColumnIncreasing, Check, ChevronLeft,
  ChevronRight, CircleCheck, Clock, Coffee, Copy, Download, Ellipsis, Info, LayoutDashboard, Maximize,
  Minimize, Minus, Moon, PanelLeftClose, PanelLeftOpen, PenLine, Plus, Search, Settings2, ShieldCheck, SlidersHorizontal,
  Square, Sun, Timer, X,
} from 'lucide-react';

type LucideLike = ComponentType<SVGProps<SVGSVGElement> & { size?: number | string; strokeWidth?: number | string }>;

export const ICON_ALIASES: Record<string, string> = {
  dashboard: 'layout-dashboard',
  chart: 'chart-no-axes-column-increasing',
  settings: 'settings-2',
  sliders: 'sliders-horizontal',
  'more-horizontal': 'ellipsis',
};

const ICONS: Record<string, LucideLike> = {
  'layout-dashboard': LayoutDashboard,
  calendar: Calendar,
  'chart-no-axes-column-increasing': ChartNoAxesColumnIncreasing,
  timer: Timer,
  coffee: Coffee,
  sun: Sun,
  moon: Moon,
  bell: Bell,
  'settings-2': Settings2,
  'panel-left-close': PanelLeftClose,
  'panel-left-open': PanelLeftOpen,
  check: Check,
  x: X,
  clock: Clock,
  'shield-check': ShieldCheck,
  'arrow-left': ArrowLeft,
  'arrow-right': ArrowRight,
  'arrow-up-right': ArrowUpRight,
  'circle-check': CircleCheck,
  'chevron-left': ChevronLeft,
  'chevron-right': ChevronRight,
  download: Download,
  search: Search,
  minimize: Minimize,
  maximize: Maximize,
  copy: Copy,
  minus: Minus,
  square: Square,
  plus: Plus,
  info: Info,
  'sliders-horizontal': SlidersHorizontal,
  ellipsis: Ellipsis,
  'pen-line': PenLine,
};

export type IconProps = Omit<SVGProps<SVGSVGElement>, 'name'> & {
  name: string;
  size?: number;
  strokeWidth?: number;
};

export function Icon({ name, size = 20, width, height, strokeWidth = 1.8, ...rest }: IconProps) {
  const Shape = ICONS[ICON_ALIASES[name] ?? name];
  if (!Shape) return <span className="nl-icon-missing" />;
  const labelled = Boolean(rest['aria-label'] || rest['aria-labelledby']);
  const w = width ?? size;
  return (
    <Shape
      width={w}
      height={height ?? w}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={strokeWidth}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden={labelled ? undefined : true}
      focusable="false"
      {...rest}
    />
  );
}

export function namedIcon(name: string) {
  const Named = (props: Omit<IconProps, 'name'>) => <Icon name={name} {...props} />;
  Named.displayName = `Icon(${name})`;
  return Named;
}

export const DashboardIcon = namedIcon('dashboard');
export const CalendarIcon = namedIcon('calendar');
export const ChartIcon = namedIcon('chart');
export const TimerIcon = namedIcon('timer');
export const CoffeeIcon = namedIcon('coffee');
export const SunIcon = namedIcon('sun');
export const MoonIcon = namedIcon('moon');
export const BellIcon = namedIcon('bell');
export const SettingsIcon = namedIcon('settings');
export const PanelLeftCloseIcon = namedIcon('panel-left-close');
export const PanelLeftOpenIcon = namedIcon('panel-left-open');
export const CheckIcon = namedIcon('check');
export const XIcon = namedIcon('x');
export const ClockIcon = namedIcon('clock');
export const ShieldCheckIcon = namedIcon('shield-check');
export const ArrowLeftIcon = namedIcon('arrow-left');
export const ArrowRightIcon = namedIcon('arrow-right');
export const ArrowUpRightIcon = namedIcon('arrow-up-right');
export const CircleCheckIcon = namedIcon('circle-check');
export const ChevronLeftIcon = namedIcon('chevron-left');
export const ChevronRightIcon = namedIcon('chevron-right');
export const DownloadIcon = namedIcon('download');
export const SearchIcon = namedIcon('search');
export const MinimizeIcon = namedIcon('minimize');
export const MaximizeIcon = namedIcon('maximize');
export const CopyIcon = namedIcon('copy');
export const MinusIcon = namedIcon('minus');
export const SquareIcon = namedIcon('square');
export const PlusIcon = namedIcon('plus');
export const InfoIcon = namedIcon('info');
export const SlidersIcon = namedIcon('sliders');
