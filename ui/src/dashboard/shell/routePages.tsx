// Which page a route root shows; roots without a built page keep the placeholder.
// The pages ride in the dashboard window's own chunk, which the tracker window
// never loads.
import type { ComponentType } from 'react';
import { BoardPage, CalendarPage } from '../../calendar/CalendarPage';
import type { PageProps } from './drawerRequest';
import { PagePlaceholder } from './PagePlaceholder';

const PAGES: Record<string, ComponentType<PageProps>> = {
  calendar: CalendarPage,
  board: BoardPage,
};

export function RoutePage(props: PageProps) {
  const Page = PAGES[props.route.split('/')[0] || 'dashboard'] ?? PagePlaceholder;
  return <Page {...props} />;
}
